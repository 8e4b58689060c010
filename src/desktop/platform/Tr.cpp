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

// Qt's standard buttons from the catalogue, for the languages Qt has no texts of: a pupil
// reading Vietnamese is not asked "Yes / No".
class CatalogueButtons : public QTranslator {
public:
    explicit CatalogueButtons(i18n::Lang lang) : lang_(lang) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        const std::string_view c(context ? context : ""), text(source ? source : "");
        if (c != "QPlatformTheme" && c != "QGnomeTheme" && c != "QDialogButtonBox" && c != "QFileDialog")
            return {};
        const bool marked = text.starts_with('&');
        const std::string_view word = marked ? text.substr(1) : text;
        static constexpr std::pair<std::string_view, std::string_view> kButtons[] = {
            {"OK", "button.ok"},         {"Cancel", "button.cancel"}, {"Yes", "button.yes"},
            {"No", "button.no"},         {"Save", "button.save"},     {"Open", "button.open"},
            {"Close", "button.close"},
        };
        for (const auto& [english, key] : kButtons)
            if (word == english) return (marked ? QStringLiteral("&") : QString()) + FromUtf8(i18n::Text(lang_, key));
        return {};
    }

private:
    i18n::Lang lang_;
};

// Qt's own texts (standard buttons, file dialogs) in the same language: Qt's where it has
// them, else the catalogue's buttons; English is Qt's own.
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
        translator = std::make_unique<CatalogueButtons>(lang);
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
