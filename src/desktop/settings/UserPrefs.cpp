/*
 * Reads and writes the per-user preferences file. The config folder comes from XDG_CONFIG_HOME or
 * the home folder, each key is read from the one section through profile::ReadString, and
 * FormatUserPrefs writes every key back in a fixed order. LoadUserPrefs gives the defaults unless
 * the file was read. SaveUserPrefs first makes the folder, then refuses through CheckReplaceable
 * when the existing file could not have been loaded in full, and only then writes the new text
 * atomically. StorableFolder gates the save folder on both the read and the write side, so a
 * folder refused on one side is never passed through by the other.
 */
#include "UserPrefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/settings/ProfileFile.h"
#include "desktop/platform/ReadFile.h"
#include "desktop/platform/SafeWrite.h"
#include "desktop/platform/Tr.h"

#include <cerrno>

namespace userprefs {

namespace {
// The one section the parser reads; FormatUserPrefs writes the same name as the literal header
// "[vaporia]", so the two must change together.
constexpr std::string_view kSection = "vaporia";
// Passed to ReadRegularFile as its cap: a larger file is read only in part, which LoadUserPrefs
// still parses but CheckReplaceable refuses to overwrite.
constexpr std::size_t kMaxBytes = 64 * 1024; // the file holds a few lines; more is not ours
constexpr std::size_t kMaxFolderBytes = 4096;  // PATH_MAX

// A folder the file can hold on one line and give back unchanged.
bool StorableFolder(std::string_view folder)
{
    // Empty means the platform's choice, so it is never stored. The size bound pairs with the read
    // cap of kMaxFolderBytes + 1 in ParseUserPrefs, so an overlong value is refused rather than
    // kept cut short.
    if (folder.empty() || folder.size() > kMaxFolderBytes) return false;
    // A leading or trailing space is refused, so the stored line starts and ends with the folder's
    // own characters.
    if (folder.front() == ' ' || folder.back() == ' ') return false;
    // Control characters, line breaks among them, would split or end the line; bytes 0x80 and up
    // pass, so UTF-8 folder names are kept.
    for (const unsigned char c : folder)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
} // namespace

QString UserConfigDir()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME falls through to the home folder; cleanPath drops a trailing
    // slash, so "/x/cfg/" gives "/x/cfg/vaporia".
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg) + QStringLiteral("/vaporia");
    const QString home = QDir::homePath();
    // With no absolute home folder the result is empty, and UserPrefsPath is then empty too.
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return QDir::cleanPath(home) + QStringLiteral("/.config/vaporia");
}

QString UserPrefsPath()
{
    const QString dir = UserConfigDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/preferences.ini");
}

UserPrefs ParseUserPrefs(std::string_view text)
{
    UserPrefs p;
    // Only the exact texts "150" and "200" change the zoom, so "100", "abc" or "150 " all leave
    // the default 100.
    const std::string zoom = profile::ReadString(text, kSection, "zoom", "", 16);
    if (zoom == "150") p.zoomPercent = 150;
    else if (zoom == "200") p.zoomPercent = 200;
    // Only "1" turns a flag on; "0", "true" or a missing key all read as off.
    p.dataBook = profile::ReadString(text, kSection, "dataBook", "", 16) == "1";
    p.legend = profile::ReadString(text, kSection, "legend", "", 16) == "1";
    p.markers = profile::ReadString(text, kSection, "markers", "", 16) == "1";
    // One byte above the limit is read, so a longer value fails the size test in StorableFolder
    // instead of being cut to a valid-looking folder.
    const std::string folder = profile::ReadString(text, kSection, "saveFolder", "", kMaxFolderBytes + 1);
    if (StorableFolder(folder)) p.saveFolder = folder;
    // An unknown or missing code falls back to Japanese, the struct's default.
    p.lang = i18n::FromCode(profile::ReadString(text, kSection, "lang", "", 16)).value_or(i18n::Lang::Ja);
    return p;
}

std::string FormatUserPrefs(const UserPrefs& prefs)
{
    // Any zoom other than 150 or 200 is written as 100, which the parser reads back as the
    // default.
    const int zoom = prefs.zoomPercent == 150 || prefs.zoomPercent == 200 ? prefs.zoomPercent : 100;
    std::string text = "[vaporia]\nzoom=" + std::to_string(zoom) + "\ndataBook=" + (prefs.dataBook ? "1" : "0")
                       + "\nlegend=" + (prefs.legend ? "1" : "0") + "\nmarkers=" + (prefs.markers ? "1" : "0") + "\n";
    // An unstorable folder, the empty one included, is left out, so the next load keeps the
    // default.
    if (StorableFolder(prefs.saveFolder)) text += "saveFolder=" + prefs.saveFolder + "\n";
    text += "lang=" + std::string(i18n::Code(prefs.lang)) + "\n";
    return text;
}

UserPrefs LoadUserPrefs(const QString& path)
{
    QByteArray bytes;
    // Absent, unreadable or non-regular files yield the defaults; a file over kMaxBytes is parsed
    // from the part that was read.
    if (readfile::ReadRegularFile(path, kMaxBytes, bytes).status != readfile::Status::Read) return {};
    return ParseUserPrefs(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString CheckReplaceable(const QString& path)
{
    QByteArray bytes;
    const readfile::Outcome got = readfile::ReadRegularFile(path, kMaxBytes, bytes);
    switch (got.status) {
    case readfile::Status::Absent:
        return {};
    case readfile::Status::NotAFile:
        return safewrite::ReasonText(got.error);
    case readfile::Status::Unreadable:
        return platform::Tr("msg.settings_unreadable");
    case readfile::Status::Read:
        break;
    }
    // A file larger than kMaxBytes was loaded only in part, so a save would lose the rest.
    if (!got.whole) return platform::Tr("msg.settings_too_large", {QString::number(kMaxBytes)});
    return {};
}

bool SaveUserPrefs(const UserPrefs& prefs, const QString& path, QString* error)
{
    auto failed = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // An empty path (no config folder known) and a folder that cannot be made both report ENOENT's
    // text.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(safewrite::ReasonText(ENOENT));
    // The choices were read from this file; one that could not be read in full was taken as
    // the defaults, which must not replace what it holds.
    if (const QString why = CheckReplaceable(path); !why.isEmpty()) return failed(why);
    const std::string text = FormatUserPrefs(prefs);
    const safewrite::Result r =
        safewrite::WriteFileAtomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!r.ok) return failed(safewrite::ReasonText(r.error));
    return true;
}

} // namespace userprefs
