// `vaporia [FILE.so1]`, --help and --version, and the scenario named at start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <optional>
#include <sys/stat.h>

#include "desktop/main/StartFile.h"

using startfile::CommandLine;

TEST(StartFile, CommandLineAnswersHelpAndVersionAndTakesOneFile)
{
    // The help and version texts checked below are expected to carry exactly this name and
    // version, so both are set before any parsing.
    QCoreApplication::setApplicationName(QStringLiteral("vaporia"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    struct Case {
        QStringList args;
        // The flag passed as ParseCommandLine's second argument; the help, version and Qt-option
        // cases pass true, the plain file and error cases pass false.
        bool qtOptions;
        CommandLine::Action action;
        QString file;
    };
    using A = CommandLine::Action;
    const QString exe = QStringLiteral("/usr/bin/vaporia");
    const Case cases[] = {
        {{exe}, false, A::Run, {}},
        {{exe, QStringLiteral("授業 1.so1")}, false, A::Run, QStringLiteral("授業 1.so1")},
        {{exe, QStringLiteral("--help")}, true, A::Help, {}},
        {{exe, QStringLiteral("-h")}, true, A::Help, {}},
        {{exe, QStringLiteral("--help-all")}, true, A::Help, {}},
        {{exe, QStringLiteral("--version")}, true, A::Version, {}},
        {{exe, QStringLiteral("-v")}, true, A::Version, {}},
        // Qt's own options before QApplication has taken them: neither help nor an error
        // ("-reverse" is not -r -e -v).
        {{exe, QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse")}, true, A::Run, QStringLiteral("offscreen")},
        {{exe, QStringLiteral("--bogus")}, false, A::Error, {}},
        {{exe, QStringLiteral("a.so1"), QStringLiteral("b.so1")}, false, A::Error, {}},
        {{exe, QStringLiteral("--"), QStringLiteral("-odd name.so1")}, false, A::Run, QStringLiteral("-odd name.so1")},
    };
    // The file is compared only when the expected action is Run, since Help, Version and Error
    // cases carry no file worth checking.
    for (const Case& c : cases) {
        const CommandLine got = startfile::ParseCommandLine(c.args, c.qtOptions);
        EXPECT_EQ(got.action, c.action) << c.args.join(' ').toStdString();
        if (c.action == A::Run) EXPECT_EQ(got.file, c.file) << c.args.join(' ').toStdString();
    }
    // Beyond the action, the help text must start with a usage line naming the program and mention
    // both the version option and the file argument.
    const CommandLine help = startfile::ParseCommandLine({exe, QStringLiteral("--help")}, true);
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: vaporia "))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--version")));
    EXPECT_TRUE(help.output.contains(QStringLiteral("FILE.so1")));
    EXPECT_EQ(startfile::ParseCommandLine({exe, QStringLiteral("--version")}, true).output,
              QStringLiteral("vaporia 9.8.7\n"));
    // An unknown option must come with some text to show, not a bare Error.
    EXPECT_FALSE(startfile::ParseCommandLine({exe, QStringLiteral("--bogus")}, false).output.isEmpty());
}

// Every case must still yield Run, so a bad or empty language code never stops the program; it
// only sets badLang instead of lang.
TEST(StartFile, LangNamesALanguageOrIsToldOfAndTheProgramStillStarts)
{
    const QString exe = QStringLiteral("/usr/bin/vaporia");
    struct Case {
        QStringList args;
        std::optional<i18n::Lang> lang;
    };
    const Case cases[] = {
        {{exe, QStringLiteral("--lang"), QStringLiteral("en")}, i18n::Lang::En},
        {{exe, QStringLiteral("--lang=vi"), QStringLiteral("a.so1")}, i18n::Lang::Vi},
        {{exe, QStringLiteral("-lang"), QStringLiteral("zh-CN")}, i18n::Lang::Zh},
        {{exe, QStringLiteral("--lang"), QStringLiteral("ja")}, i18n::Lang::Ja},
        {{exe, QStringLiteral("--lang"), QStringLiteral("klingon")}, std::nullopt},
        {{exe, QStringLiteral("--lang"), QString()}, std::nullopt},
        {{exe, QStringLiteral("--lang"), QStringLiteral("en\n\x1b[2Jzz") + QString(500, QChar(u'x'))}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case is parsed both with and without qtOptions, so --lang and -lang must be read
        // the same way in both modes.
        for (const bool qtOptions : {true, false}) {
            const CommandLine got = startfile::ParseCommandLine(c.args, qtOptions);
            // The 500-character case is cut to 60 characters so failure messages stay readable.
            const std::string where = c.args.join(' ').left(60).toStdString();
            EXPECT_EQ(got.action, CommandLine::Action::Run) << where;
            EXPECT_EQ(got.lang, c.lang) << where;
            // A bad code is told on one line of sane length, in the catalogue's words.
            EXPECT_EQ(got.badLang.isEmpty(), c.lang.has_value()) << where;
            // The last case smuggles a newline and an escape sequence in the code; the message
            // must still be one line, under 300 characters, with no escape character.
            EXPECT_EQ(got.badLang.count(QLatin1Char('\n')), c.lang ? 0 : 1) << where;
            EXPECT_LT(got.badLang.size(), 300) << where;
            EXPECT_FALSE(got.badLang.contains(QChar(0x1b))) << where;
        }
    }
    // The message quotes the unrecognised code between Japanese corner brackets.
    EXPECT_TRUE(startfile::ParseCommandLine({exe, QStringLiteral("--lang"), QStringLiteral("xx")}, false)
                    .badLang.contains(QStringLiteral("「xx」")));
}

TEST(StartFile, ScenarioOpensOrTheTeacherIsToldWhyAndGetsTheEmptyOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    mdlSinario::SinarioData lesson;
    mdlSinario::SetTitle(lesson, QStringLiteral("水の蒸気圧"));
    lesson.stepCount = 2;
    const QString good = dir.filePath(QStringLiteral("授業.so1"));
    ASSERT_TRUE(mdlSinario::WriteSinarioFile(lesson, good));

    // The expected value is what the file reads back as, not the in-memory lesson, so the
    // comparison at 347 covers whatever writing and reading change.
    mdlSinario::SinarioData asStored;
    ASSERT_TRUE(mdlSinario::ReadSinarioFile(asStored, good));
    mdlSinario::SinarioData d;
    // No message means the scenario loaded.
    EXPECT_EQ(startfile::LoadStartScenario(d, good), std::nullopt);
    EXPECT_EQ(d, asStored);
    // startsWith rather than equality allows for anything the stored title holds after the text.
    EXPECT_TRUE(mdlSinario::TitleText(d).startsWith(QStringLiteral("水の蒸気圧")));
    EXPECT_EQ(d.stepCount, 2);

    const QString shortFile = dir.filePath(QStringLiteral("short.so1"));
    QFile f(shortFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 bytes of 0xFF is expected to be reported as broken.
    f.write(QByteArray(100, '\xFF'));
    f.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo.so1"));
    // A named pipe passes the name check but must be refused as not a scenario file without being
    // opened for reading.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.so1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString png = dir.filePath(QStringLiteral("picture.so1"));
    QFile p(png);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // A PNG signature followed by 3000 bytes is expected to fail on its step count.
    p.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x7F'));
    p.close();

    struct Bad { QString path; QString reason; };
    const Bad bad[] = {
        {dir.filePath(QStringLiteral("missing.so1")), QStringLiteral("見つかりません")},
        {shortFile, QStringLiteral("壊れています")},
        {fifo, QStringLiteral("シナリオファイルではありません")}, // never read: it could block
        {folder, QStringLiteral("シナリオファイルではありません")},
        {png, QStringLiteral("ステップ数が")},
        {QString(), QStringLiteral("見つかりません")},
    };
    for (const Bad& b : bad) {
        // d starts each case as the good scenario, so 382 shows that a failed load resets it to an
        // empty SinarioData.
        d = asStored;
        const auto message = startfile::LoadStartScenario(d, b.path);
        ASSERT_TRUE(message.has_value()) << b.path.toStdString();
        EXPECT_TRUE(message->contains(b.reason)) << message->toStdString();
        // The path is looked for in the message only when there is one.
        if (!b.path.isEmpty()) EXPECT_TRUE(message->contains(b.path)) << message->toStdString();
        // Every failure message tells the teacher that the empty scenario is used instead.
        EXPECT_TRUE(message->contains(QStringLiteral("空のシナリオ"))) << message->toStdString();
        EXPECT_EQ(d, mdlSinario::SinarioData{}) << b.path.toStdString();
    }
}
