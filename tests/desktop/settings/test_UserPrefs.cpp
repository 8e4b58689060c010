/*
 * Checks the reader and writer of the user preferences. ParseUserPrefs keeps a value only when it
 * is one the program offers and it stands in the [vaporia] section, and falls back to the defaults
 * otherwise. FormatUserPrefs and SaveUserPrefs write values that the reader gives back unchanged.
 * UserConfigDir takes XDG_CONFIG_HOME only when it is an absolute path. Each case table pairs an
 * input with what must come back, and the text streamed into each check names the failing case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "desktop/settings/UserPrefs.h"

using namespace userprefs;

TEST(UserPrefs, ParsesOnlyWhatItKnows)
{
    struct Case { const char* text; int zoom; bool dataBook; };
    // The defaults are zoom 100 with the data book off. Section and key names match in any case,
    // and CRLF endings and a leading byte-order mark are read. The NUL row ends the C string
    // early, so the parser only sees "zoom=" with nothing after it and keeps the default.
    const Case cases[] = {
        {"", 100, false},
        {"[vaporia]\nzoom=150\ndataBook=1\n", 150, true},
        {"[VAPORIA]\r\nZoom = 200\r\n", 200, false},
        {"[vaporia]\nzoom=175\ndataBook=yes\n", 100, false},  // not a choice of the menu
        {"[vaporia]\nzoom=-2147483649\n", 100, false},
        {"zoom=200\n[other]\nzoom=150\n", 100, false},         // outside its section
        {"\xEF\xBB\xBF[vaporia]\nzoom=200\n", 200, false},
        {"[vaporia]\nzoom=\x00" "200\n", 100, false},
    };
    for (const Case& c : cases) {
        // Each row is parsed from text alone, with no file involved.
        const UserPrefs p = ParseUserPrefs(c.text);
        EXPECT_EQ(p.zoomPercent, c.zoom) << c.text;
        EXPECT_EQ(p.dataBook, c.dataBook) << c.text;
    }
}

TEST(UserPrefs, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/sub/preferences.ini");
    // The sub folder does not exist yet, so the first save below must create it.
    EXPECT_EQ(LoadUserPrefs(path).zoomPercent, 100); // missing file: defaults
    for (const UserPrefs& p : {UserPrefs{150, true, false, false, {}}, UserPrefs{200, false, true, true, {}},
                              UserPrefs{100, true, false, true, {}}}) {
        QString error;
        // Every pass overwrites the same file, so each load must see only the latest save.
        ASSERT_TRUE(SaveUserPrefs(p, path, &error)) << error.toStdString();
        const UserPrefs back = LoadUserPrefs(path);
        EXPECT_EQ(back.zoomPercent, p.zoomPercent);
        EXPECT_EQ(back.dataBook, p.dataBook);
        EXPECT_EQ(back.legend, p.legend);
        EXPECT_EQ(back.markers, p.markers);
    }
    // Three saves leave exactly one file in sub, so saving leaves no temporary or backup file
    // behind.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/sub")).entryList(QDir::Files).size(), 1);
}

TEST(UserPrefs, SaveFolderRoundTripsAndOnlyWhatOneLineHolds)
{
    struct Case { std::string folder; std::string back; };
    const Case cases[] = {
        {"/home/先生/授業 資料", "/home/先生/授業 資料"},
        {"", ""},
        {"/tmp/a\nzoom=200", ""},                  // a line break would forge a key
        {std::string("/tmp/a\0b", 8), ""},
        {" /tmp/padded", ""},                      // the reader trims: it would come back changed
        {std::string(5000, 'a'), ""},             // beyond PATH_MAX
    };
    for (const Case& c : cases) {
        UserPrefs p;
        p.zoomPercent = 150;
        p.saveFolder = c.folder;
        // Format and parse in memory. A folder that one line cannot carry unchanged comes back
        // empty, while zoom 150 must still survive, so a refused folder spoils no other key.
        const UserPrefs back = ParseUserPrefs(FormatUserPrefs(p));
        EXPECT_EQ(back.saveFolder, c.back) << c.folder.substr(0, 40);
        EXPECT_EQ(back.zoomPercent, 150) << c.folder.substr(0, 40);
    }
    // A control character at the start of a stored folder is refused on reading as well.
    EXPECT_EQ(ParseUserPrefs("[vaporia]\nsaveFolder=\x01/x\n").saveFolder, "");
}

TEST(UserPrefs, ConfigDirIgnoresRelativeXdg)
{
    // Restored at the end so later tests see the environment as it was; a null QByteArray means
    // the variable was unset.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/cfg/");
    // The trailing slash of the absolute value does not double the separator.
    EXPECT_EQ(UserConfigDir(), QStringLiteral("/srv/cfg/vaporia"));
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    // A relative value is ignored and the home folder's .config is used instead.
    EXPECT_EQ(UserConfigDir(), QDir::homePath() + QStringLiteral("/.config/vaporia"));
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(UserConfigDir(), QDir::homePath() + QStringLiteral("/.config/vaporia"));
    if (old.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", old);
}

TEST(UserPrefs, LanguageIsACodeOfTheCatalogueElseJapanese)
{
    struct Case { const char* text; i18n::Lang lang; };
    const Case cases[] = {
        {"[vaporia]\nzoom=150\n", i18n::Lang::Ja}, // a file from before the choice existed
        {"[vaporia]\nlang=en\n", i18n::Lang::En},
        {"[vaporia]\nlang=pt-BR\n", i18n::Lang::Pt},
        {"[vaporia]\nLANG = ZH-hans\n", i18n::Lang::Zh},
        {"[vaporia]\nlang=tl\n", i18n::Lang::Fil},
        {"[vaporia]\nlang=xx\n", i18n::Lang::Ja},
        {"[vaporia]\nlang=en_US.UTF-8\n", i18n::Lang::Ja}, // a locale is not a choice
        {"[vaporia]\nlang=\xFF\xFE\n", i18n::Lang::Ja},
        {"[vaporia]\nlang=viiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii\n", i18n::Lang::Ja},
        {"lang=vi\n[other]\nlang=en\n", i18n::Lang::Ja},
    };
    // Each row parses to one language. Codes match in any case and through aliases such as pt-BR
    // and tl, while a locale string, an unknown or overlong code, or a value outside the section
    // leaves Japanese.
    for (const Case& c : cases) EXPECT_EQ(ParseUserPrefs(c.text).lang, c.lang) << c.text;
    // Every language of the catalogue must survive a format and parse round trip without
    // disturbing zoom.
    for (const i18n::Lang lang : i18n::AllLangs()) {
        UserPrefs p;
        p.lang = lang;
        p.zoomPercent = 200;
        const UserPrefs back = ParseUserPrefs(FormatUserPrefs(p));
        EXPECT_EQ(back.lang, lang);
        EXPECT_EQ(back.zoomPercent, 200);
    }
}
