#include "desktop/platform/Tr.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Read by the save path's reasons too, which may run off the main thread.
std::atomic<i18n::Lang> g_lang{i18n::Lang::Ja};

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt's own texts that a pupil meets (standard buttons, the file dialog's labels, columns
// and messages) from the catalogue, for the languages Qt has no texts of: a pupil reading
// Vietnamese is not asked "Yes / No".
class CatalogueQtTexts : public QTranslator {
public:
    explicit CatalogueQtTexts(i18n::Lang lang) : lang_(lang) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!context || !source) return {};
        const std::string_view c(context), text(source);
        const bool buttons = c == "QPlatformTheme" || c == "QGnomeTheme" || c == "QDialogButtonBox" || c == "QFileDialog";
        for (const QtText& t : kTexts) {
            if (t.context.empty() ? !buttons : c != t.context) continue;
            if (!SameBesideMarks(text, t.english)) continue;
            // Qt marks an access letter with &: the translation takes one on its first letter.
            const bool marked = text.find('&') != std::string_view::npos;
            const std::string out = i18n::Format(i18n::Text(lang_, t.key), {"%1"}); // Qt's place for {0}
            return (marked ? QStringLiteral("&") : QString()) + FromUtf8(out);
        }
        return {};
    }

private:
    static bool SameBesideMarks(std::string_view marked, std::string_view plain)
    {
        std::size_t at = 0;
        for (const char ch : marked)
            if (ch != '&' && (at >= plain.size() || plain[at++] != ch)) return false;
        return at == plain.size();
    }
    struct QtText {
        std::string_view context; // empty: any of the buttons' contexts
        std::string_view english; // without its &
        std::string_view key;
    };
    static constexpr QtText kTexts[] = {
        {{}, "OK", "button.ok"},
        {{}, "Cancel", "button.cancel"},
        {{}, "Yes", "button.yes"},
        {{}, "No", "button.no"},
        {{}, "Save", "button.save"},
        {{}, "Open", "button.open"},
        {{}, "Close", "button.close"},
        {"QFileDialog", "Look in:", "qt.look_in"},
        {"QFileDialog", "File name:", "qt.file_name"},
        {"QFileDialog", "Files of type:", "qt.files_of_type"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "qt.replace"},
        {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.", "qt.file_not_found"},
        {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         "qt.folder_not_found"},
        {"QFileSystemModel", "Name", "qt.column.name"},
        {"QFileSystemModel", "Size", "qt.column.size"},
        {"QFileSystemModel", "Type", "qt.column.type"},
        {"QFileSystemModel", "Date Modified", "qt.column.modified"},
    };
    i18n::Lang lang_;
};

// Qt's own texts (standard buttons, file dialogs) in the same language: Qt's where it has
// them, else the catalogue's; English is Qt's own.
void UseQtTexts(i18n::Lang lang)
{
    static std::unique_ptr<QTranslator> installed;
    if (!QCoreApplication::instance()) return;
    if (installed) QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    const char* name = nullptr;
    switch (lang) {
    case i18n::Lang::Ja: name = "qtbase_ja"; break;
    case i18n::Lang::Pt: name = "qtbase_pt_BR"; break;
    case i18n::Lang::Es: name = "qtbase_es"; break;
    case i18n::Lang::Zh: name = "qtbase_zh_CN"; break;
    case i18n::Lang::En: return;
    default: break;
    }
    std::unique_ptr<QTranslator> translator;
    if (name) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    } else {
        translator = std::make_unique<CatalogueQtTexts>(lang);
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
}

} // namespace

i18n::Lang CurrentLang() { return g_lang; }

void SetCurrentLang(i18n::Lang lang)
{
    g_lang = lang;
    UseQtTexts(lang);
}

QString Tr(i18n::Lang lang, std::string_view key) { return FromUtf8(i18n::Text(lang, key)); }

QString Tr(std::string_view key) { return Tr(g_lang.load(), key); }

QString Tr(std::string_view key, const QStringList& args)
{
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& a : args) utf8.push_back(a.toStdString());
    const std::vector<std::string_view> v(utf8.begin(), utf8.end());
    return FromUtf8(i18n::Format(i18n::Text(g_lang.load(), key), v));
}

QString TrMenu(std::string_view key)
{
    return FromUtf8(i18n::MarkedText(g_lang.load(), key));
}

} // namespace platform
