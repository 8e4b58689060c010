// The desktop in each language of the catalogue: its fonts hold every letter, a change of
// language re-texts the window and keeps its state, and the files it writes do not change
// with the language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "assets/assets.h"
#include "core/i18n/Catalogue.h"
#include "desktop/main/frmMain.h"
#include "desktop/platform/Fonts.h"
#include "desktop/platform/PictureButton.h"
#include "desktop/platform/TickTimer.h"
#include "desktop/platform/Tr.h"
#include "desktop/scenario/frmSinario.h"
#include "desktop/settings/frmSystem.h"
#include "desktop/settings/mdlSystem.h"

using i18n::Lang;

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Restores Japanese, the program's own language, whatever a test chose.
class InLanguage : public ::testing::Test {
protected:
    // Each test writes its files into this temporary folder, which QTemporaryDir removes with the
    // fixture, so no test sees another's files.
    QTemporaryDir dir;
    void SetUp() override
    {
        // The assets are loaded before any window or dialog is built; if the temporary folder
        // cannot be made, the assertion stops the test before anything is written.
        InitVaporiaAssets();
        ASSERT_TRUE(dir.isValid());
    }
    // Resetting here also covers a test that fails midway, so the next test starts in Japanese;
    // the window test below expects the first language item checked and the Japanese menu texts.
    void TearDown() override { platform::SetCurrentLang(Lang::Ja); }
};

// A file that cannot be opened reads as an empty array, so two missing files would compare equal;
// the saved-files test asserts non-empty bytes for that reason.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(InLanguage, TheFontsOfEachLanguageHoldEveryLetterOfItsTexts)
{
    // Every language is checked against both the proportional and the monospace font that the
    // platform chooses for it.
    for (const Lang lang : i18n::AllLangs()) {
        platform::SetCurrentLang(lang);
        for (const QFont& font : {platform::ProportionalFont(16), platform::MonospaceFont(16)}) {
            QFont exact = font;
            exact.setStyleStrategy(QFont::NoFontMerging); // the font itself, no fallback
            // QRawFont resolves to the single font actually loaded; an invalid one means the
            // family could not be found, and that language's checks stop there.
            const QRawFont raw = QRawFont::fromFont(exact);
            ASSERT_TRUE(raw.isValid()) << font.family().toStdString();
            for (const std::string_view key : i18n::Keys()) {
                const QString text = Q(i18n::Text(lang, key));
                // toUcs4 gives one code point for a letter outside the Basic Multilingual Plane
                // rather than two surrogate halves, so supportsCharacter sees whole characters.
                for (const char32_t c : text.toUcs4()) {
                    if (c < 0x20) continue; // line breaks and tabs are not drawn
                    EXPECT_TRUE(raw.supportsCharacter(c))
                        << i18n::Code(lang) << " " << key << ": U+" << std::hex << static_cast<unsigned>(c)
                        << " not in " << font.family().toStdString();
                }
            }
        }
    }
}

TEST_F(InLanguage, ChineseDrawsInSimplifiedFormsAndJapaneseAsAlways)
{
    platform::SetCurrentLang(Lang::Zh);
    EXPECT_EQ(platform::ProportionalFamily(), QStringLiteral("Noto Sans CJK SC"));
    platform::SetCurrentLang(Lang::Ja);
    // With no argument the chain follows the current language, so after switching back it must
    // equal Japanese's own chain.
    EXPECT_EQ(platform::ProportionalChain(), platform::ProportionalChain(Lang::Ja));
    EXPECT_EQ(platform::ProportionalChain(Lang::Ja).front(), QStringLiteral("ＭＳ Ｐゴシック"));
}

TEST_F(InLanguage, ChoosingALanguageRetextsTheWindowAndKeepsItsState)
{
    SharedRecords shared;
    shared.location = {dir.path(), QString()};
    shared.prefsPath = dir.filePath(QStringLiteral("prefs/preferences.ini"));
    frmMain w(shared, [] { return 43200.25f; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Stopping the timer keeps any tick from running between the checks, so the readout taken
    // before the language change can be compared after it.
    w.Timer().Stop();
    // The bar's actions are taken once and read again after each change of language, so the test
    // requires retexting to change these same actions rather than build new ones.
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[2]->text(), QStringLiteral("言語 / Language")); // after 表示, before ヘルプ
    EXPECT_EQ(bar[1]->text(), QStringLiteral("表示(&V)"));
    // The Japanese table's save item is hidden while the window is in Japanese and shown in other
    // languages, as the later checks show.
    EXPECT_FALSE(w.menu_CsvSaveJa->isVisible());
    EXPECT_TRUE(w.menu_Lang[0]->isChecked());
    // Menu items follow the order of AllLangs, and the test also indexes them by the enum value
    // (Lang::En below), so the two orders must agree.
    for (int i = 0; i < i18n::kLangCount; ++i)
        EXPECT_EQ(w.menu_Lang[i]->text(), Q(i18n::Name(i18n::AllLangs()[static_cast<std::size_t>(i)])));

    w.cmbLiquid->setCurrentIndex(1);
    w.txtOndo->setText(QStringLiteral("78"));
    // The pressure readout is taken after the liquid and temperature are set, so it is the value
    // for those inputs; it must come through the language change unchanged.
    const QString readout = w.txtAturyoku->text();
    w.SetViewZoom(150);

    // The language is changed here through the menu item and later through SetLanguage; both paths
    // must retext the window and write the choice to the preferences file at once.
    w.menu_Lang[static_cast<int>(Lang::En)]->trigger();
    EXPECT_EQ(platform::CurrentLang(), Lang::En);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(bar[3]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(w.cmbLiquid->itemText(1), QStringLiteral("Ethanol"));
    EXPECT_EQ(w.redTitles_[0]->text(), QStringLiteral("Temperature"));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Vapour pressure curve")));
    EXPECT_TRUE(w.menu_CsvSaveJa->isVisible());
    EXPECT_TRUE(w.menu_Lang[static_cast<int>(Lang::En)]->isChecked());
    // What the pupil had set is still there.
    EXPECT_EQ(w.cmbLiquid->currentIndex(), 1);
    EXPECT_EQ(w.txtOndo->text(), QStringLiteral("78"));
    EXPECT_EQ(w.txtAturyoku->text(), readout);
    EXPECT_EQ(w.ViewZoom(), 150);
    EXPECT_EQ(userprefs::LoadUserPrefs(shared.prefsPath).lang, Lang::En);

    // Back to Japanese: the texts as they always were.
    w.SetLanguage(Lang::Ja);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("ファイル(&F)"));
    // The item text holds its mnemonic and, after a tab, its F2 shortcut, both of which must
    // survive the round trip.
    EXPECT_EQ(w.menu_Markers->text(), QStringLiteral("点を形でも区別する(&K)\tF2"));
    EXPECT_EQ(w.redTitles_[0]->text(), QStringLiteral("温度"));
    EXPECT_FALSE(w.menu_CsvSaveJa->isVisible());
    EXPECT_EQ(userprefs::LoadUserPrefs(shared.prefsPath).lang, Lang::Ja);
}

TEST_F(InLanguage, TheJapaneseTableIsSavedThroughTheSamePath)
{
    SharedRecords shared;
    shared.location = {dir.path(), QString()};
    // Both the program's language and the platform's current language are set to Vietnamese, so
    // the window opens wholly in that language.
    shared.program.SetLanguage(Lang::Vi);
    platform::SetCurrentLang(Lang::Vi);
    frmMain w(shared, [] { return 43200.25f; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Timer().Stop();
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    // The chooser returns the same path to both saves, with no dialog; the second save overwrites
    // the first, so each check reads only its own output.
    w.Export().SetPathChooser([&](QWidget*, graph::GraphExport::Kind) { return path; });
    w.menu_CsvSaveJa->trigger();
    // PointsCsv(true) gives the bytes expected from the Japanese table item, PointsCsv(false)
    // those from the plain CSV item.
    const std::string japanese = shared.program.PointsCsv(true);
    EXPECT_EQ(Bytes(path), QByteArray::fromStdString(japanese));
    w.menu_CsvSave->trigger();
    EXPECT_EQ(Bytes(path), QByteArray::fromStdString(shared.program.PointsCsv(false)));
}

TEST_F(InLanguage, SavedFilesAreTheSameInEveryLanguage)
{
    // Each language saves into its own folder named by its code, so no run reads a file written in
    // another language.
    const auto saves = [this](Lang lang) {
        platform::SetCurrentLang(lang);
        const QString folder = dir.filePath(Q(i18n::Code(lang)));
        EXPECT_TRUE(QDir().mkpath(folder));
        const mdlSystem::SettingsLocation where{folder, folder};
        SystemSettings settings;
        mdlSystem::InitSystemSettings(settings);
        {
            frmSystem dlg(settings, where);
            // Any message the dialog would show counts as a failure, since every value entered
            // here is meant to be accepted.
            dlg.showMessage = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            dlg.txtMol->setText(QStringLiteral("3"));
            dlg.cmbPressUnit->setCurrentIndex(2);
            dlg.cmbTempUnit->setCurrentIndex(1);
            // The dialog is destroyed at the end of this block before the file at where.Path() is
            // read; a closed dialog must already have written that file, which the failure
            // messages name CONFIG.INI.
            dlg.cmdClose->click();
        }
        mdlSinario::SinarioData sinario;
        const QString so1 = folder + QStringLiteral("/lesson.so1");
        {
            frmSinario dlg(sinario, settings);
            dlg.SetPathChooser([&](QWidget*, frmSinario::FileDialogMode) { return so1; });
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            // The title holds Japanese letters in every run, so a difference in the file can come
            // only from the interface language, not from the text typed.
            dlg.txtTTl->setText(QStringLiteral("蒸気圧 test"));
            dlg.cmdAdd1->click();
            dlg.SSTabMenu->setCurrentIndex(1);
            dlg.txtTemp->setText(QStringLiteral("40"));
            dlg.chkAddTemp->setChecked(true);
            dlg.cmdAdd2->click();
            dlg.SSTabMenu->setCurrentIndex(4);
            dlg.cmbBussitu->setCurrentIndex(2);
            dlg.cmdAdd5->click();
            dlg.cmdSave->click();
        }
        // The pair holds the settings bytes first and the lesson bytes second.
        return std::pair{Bytes(where.Path()), Bytes(so1)};
    };
    const auto japanese = saves(Lang::Ja);
    // Without these guards, two empty reads would pass the equality checks below.
    ASSERT_FALSE(japanese.first.isEmpty());
    ASSERT_FALSE(japanese.second.isEmpty());
    for (const Lang lang : {Lang::En, Lang::Vi}) {
        const auto other = saves(lang);
        EXPECT_EQ(other.first, japanese.first) << i18n::Code(lang) << ": CONFIG.INI";
        EXPECT_EQ(other.second, japanese.second) << i18n::Code(lang) << ": .so1";
    }
}

TEST_F(InLanguage, TheLessonMenuNamesEachLessonInThePupilsLanguageAndEachPlays)
{
    for (const Lang lang : {Lang::Ja, Lang::En, Lang::Pt, Lang::Es, Lang::Zh, Lang::Fil, Lang::Vi}) {
        SCOPED_TRACE(std::string(i18n::Code(lang)));
        platform::SetCurrentLang(lang);
        SharedRecords shared;
        // The source folder is the location, so the window finds the lesson files kept with the
        // source.
        shared.location = {QStringLiteral(VAPORIA_SOURCE_DIR), QString()};
        shared.program.SetLanguage(lang);
        frmMain w(shared, [] { return 43200.25f; });
        w.showNotice = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Timer().Stop();
        // The menu's items are read right after this signal, without the menu ever opening, so the
        // test relies on the signal alone to fill them.
        emit w.menu_Lessons->aboutToShow();
        const QList<QAction*> items = w.menu_Lessons->actions();
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items[0]->text(), Q(i18n::Text(lang, "lesson.lesson1-water-curve")));
        for (QAction* item : items) {
            item->trigger();
            // Played a step at a time, as a class would; the steps' texts in the language.
            if (!shared.program.PlaybackOn()) w.picSinario->click();
            ASSERT_TRUE(shared.program.PlaybackOn()) << item->text().toStdString();
            // At most 60 steps are run, stopping early when playback ends, so a lesson that never
            // finishes cannot hang the test.
            for (int step = 0; step < 60 && shared.program.PlaybackOn(); ++step) w.RunSinarioStep();
            EXPECT_FALSE(w.lblStep->text().isEmpty()) << item->text().toStdString();
            // The step label must show exactly the program's current playback text, in the
            // lesson's language.
            EXPECT_EQ(w.lblStep->text(), QString::fromStdString(shared.program.PlaybackText()));
        }
    }
}

// The F1 list gives Alt+F, V, L and H in every language, whether the menu's word holds the
// letter (&File) or not (Arquivo, Tệp), and never twice (Japanese ファイル(&F)).
TEST_F(InLanguage, EachMenuOpensByItsAltKeyInEveryLanguage)
{
    SharedRecords shared;
    shared.location = {dir.path(), QString()};
    shared.prefsPath = dir.filePath(QStringLiteral("prefs/preferences.ini"));
    frmMain w(shared, [] { return 43200.25f; });
    w.show();
    // The window must be active because key clicks go to the active window; being exposed is not
    // enough.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Timer().Stop();
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    // The keys are in the bar's order: File, View, Language, Help.
    const Qt::Key keys[] = {Qt::Key_F, Qt::Key_V, Qt::Key_L, Qt::Key_H};
    for (const Lang lang : i18n::AllLangs()) {
        w.SetLanguage(lang);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(i18n::Code(lang)) + " menu " + std::to_string(i));
            QTest::keyClick(&w, keys[i], Qt::AltModifier);
            QMenu* open = bar[i]->menu();
            // The menu gets up to 1000 ms to appear, since opening by key goes through the event
            // loop.
            EXPECT_TRUE(QTest::qWaitFor([&] { return open->isVisible(); }, 1000));
            QTest::keyClick(open, Qt::Key_Escape); // the menu, then the bar's highlight
            // A second Escape is sent only while the bar still highlights an item, so it never
            // reaches the window once the bar is idle.
            if (w.menuBar()->activeAction()) QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        }
    }
}

// Qt's own texts in the pupil's language: its translations where Qt has the language, the
// catalogue's where it has not (Filipino, Vietnamese), in message boxes and in Qt's file
// dialog, and none left in English.
TEST_F(InLanguage, QtsOwnTextsSpeakTheLanguage)
{
    // Mnemonic markers are removed before comparing, so "&Yes" compares as "Yes" and a text with
    // or without its access key matches the catalogue's.
    const auto plain = [](QString t) { return t.remove(QLatin1Char('&')); };
    for (const Lang lang : {Lang::Fil, Lang::Vi}) {
        SCOPED_TRACE(std::string(i18n::Code(lang)));
        platform::SetCurrentLang(lang);
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(plain(box.button(QMessageBox::Yes)->text()), Q(i18n::Text(lang, "button.yes")));
        EXPECT_EQ(plain(box.button(QMessageBox::No)->text()), Q(i18n::Text(lang, "button.no")));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save
                                 | QDialogButtonBox::Open | QDialogButtonBox::Close);
        for (const auto& [which, key] : {std::pair{QDialogButtonBox::Ok, "button.ok"},
                                         {QDialogButtonBox::Cancel, "button.cancel"},
                                         {QDialogButtonBox::Save, "button.save"},
                                         {QDialogButtonBox::Open, "button.open"},
                                         {QDialogButtonBox::Close, "button.close"}})
            EXPECT_EQ(plain(buttons.button(which)->text()), Q(i18n::Text(lang, key))) << key;

        QFileDialog files(nullptr, QString(), dir.path(), QStringLiteral("*.so1"));
        // A non-native dialog builds Qt's own widgets, which is what lets the labels and the list
        // be found by object name and type.
        files.setOption(QFileDialog::DontUseNativeDialog);
        // In save mode the accept button is the Save button, which is checked against the
        // catalogue below.
        files.setAcceptMode(QFileDialog::AcceptSave);
        for (const auto& [name, key] : {std::pair{"lookInLabel", "qt.look_in"}, {"fileNameLabel", "qt.file_name"},
                                        {"fileTypeLabel", "qt.files_of_type"}}) {
            auto* label = files.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(plain(label->text()), Q(i18n::Text(lang, key))) << name;
        }
        auto* list = files.findChild<QTreeView*>();
        ASSERT_NE(list, nullptr);
        // The column counter advances with each key, matching the header order Name, Size, Type,
        // Modified.
        int column = 0;
        for (const char* key : {"qt.column.name", "qt.column.size", "qt.column.type", "qt.column.modified"})
            EXPECT_EQ(list->model()->headerData(column++, Qt::Horizontal).toString(), Q(i18n::Text(lang, key)));
        auto* accept = files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(plain(accept->text()), Q(i18n::Text(lang, "button.save")));
        // Asked before saving over a file, the name in its place.
        EXPECT_EQ(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QStringLiteral("a.so1")),
                  Q(i18n::Format(lang, "qt.replace", {"a.so1"})));
    }
    // Back in a language Qt has: its texts again, not the catalogue's of the last language.
    platform::SetCurrentLang(Lang::En);
    // A fresh box after the switch shows whether the catalogue's texts for the last language were
    // dropped.
    QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(plain(english.button(QMessageBox::Yes)->text()), QStringLiteral("Yes"));
}
