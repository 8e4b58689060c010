/*
 * Turns the program's arguments into a CommandLine before any application object exists, and loads
 * the scenario named there. ParseCommandLine answers in a fixed order: help, then version, then
 * argument errors, and otherwise the file and the language. Help and version also return before
 * the file and --lang are read. LoadStartScenario reads into a local scenario, so d receives
 * either a whole file or the empty scenario. On failure it inspects the file to put a reason into
 * the message.
 */
#include "desktop/main/StartFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "desktop/platform/ReadFile.h"
#include "desktop/platform/Tr.h"

namespace startfile {

CommandLine ParseCommandLine(const QStringList& args, bool qtOptionsAllowed)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        platform::Tr("cli.description"));
    // "-platform" is one option, not -p -l -a ...; "-v" stays the version.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption lang(QStringLiteral("lang"), platform::Tr("cli.lang"), QStringLiteral("CODE"));
    parser.addOption(lang);
    parser.addPositionalArgument(QStringLiteral("FILE.so1"),
                                 platform::Tr("cli.file"),
                                 QStringLiteral("[FILE.so1]"));

    CommandLine c;
    // The parse result is looked at only after help and version, so those answer even when other
    // arguments fail to parse.
    const bool parsed = parser.parse(args);
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        c.action = CommandLine::Action::Help;
        // Qt names the program from the application object, which does not exist yet.
        c.output = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                             args.isEmpty() ? QStringLiteral("vaporia")
                                                            : QFileInfo(args.front()).fileName());
        return c;
    }
    if (parser.isSet(version)) {
        c.action = CommandLine::Action::Version;
        c.output = QCoreApplication::applicationName() + QLatin1Char(' ')
                   + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return c;
    }
    const QStringList files = parser.positionalArguments();
    // With Qt's options allowed, an option like -platform is unknown to this parser and its value
    // may count as a positional argument, so neither error check applies then.
    if (!qtOptionsAllowed && !parsed) {
        c.action = CommandLine::Action::Error;
        c.output = parser.errorText() + QLatin1Char('\n');
        return c;
    }
    if (!qtOptionsAllowed && files.size() > 1) {
        c.action = CommandLine::Action::Error;
        c.output = platform::Tr("cli.one_file");
        return c;
    }
    // Only the first positional argument is taken as the scenario.
    if (!files.isEmpty()) c.file = files.front();
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang);
        // An unknown code leaves lang empty; the program still starts, and badLang carries the
        // note.
        c.lang = i18n::FromCode(code.toStdString());
        // Shown as typed, but on one line, of a sane length and with no control characters:
        // it goes to a console.
        if (!c.lang) {
            // A 100-character code shows its first 40; a tab or a bidi mark inside it shows as
            // '?'.
            QString shown = code.left(40);
            for (QChar& ch : shown)
                if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) ch = u'?';
            c.badLang = platform::Tr("cli.bad_lang", {shown});
        }
    }
    return c;
}

std::optional<QString> LoadStartScenario(mdlSinario::SinarioData& d, const QString& path)
{
    mdlSinario::SinarioData loaded;
    // Only a fully read file reaches d.
    if (mdlSinario::ReadSinarioFile(loaded, path)) {
        d = loaded;
        return std::nullopt;
    }
    // A failed read never leaves d half replaced or holding an earlier scenario.
    d = mdlSinario::SinarioData{};
    const QFileInfo info(path);
    QString reason;
    // The first check that matches gives the reason; later checks assume the earlier ones passed.
    if (path.isEmpty() || !info.exists())
        reason = platform::Tr("cli.reason.missing");
    else if (!info.isFile())
        reason = platform::Tr("cli.reason.not_file");
    else if (!info.isReadable())
        reason = platform::Tr("cli.reason.no_permission");
    else if (info.size() < static_cast<qint64>(mdlSinario::kRecordSize))
        reason = platform::Tr("cli.reason.short", {QString::number(info.size()), QString::number(mdlSinario::kRecordSize)});
    else if (QByteArray head; readfile::ReadRegularFile(path, mdlSinario::kRecordSize, head).status == readfile::Status::Read)
        reason = QString::fromStdString(mdlSinario::SinarioRecordFault(
            reinterpret_cast<const unsigned char*>(head.constData()), static_cast<std::size_t>(head.size()),
            platform::CurrentLang()));
    // Used when no check names a cause, or the record check returned no text.
    if (reason.isEmpty()) reason = platform::Tr("cli.reason.unreadable");
    return platform::Tr("cli.open_failed", {QDir::toNativeSeparators(path), reason});
}

} // namespace startfile
