/*
 * Builds the fixed-size About dialog: labels and two buttons placed by pixel, its texts taken from
 * the catalogue, and a button that starts the system information tool. The constructor lays out
 * the widgets and then calls Form_Load, which fills in the title and version and, for languages
 * other than Japanese, shrinks texts to fit their places. Every outside effect goes through the
 * AboutServices held in services_: registry reads, the file test, starting a program and the
 * message box. DefaultAboutServices supplies the real ones. StartSysInfo finds the tool's path
 * through ReadKeyValue and shows a message whenever the tool could not be started.
 */
#include "desktop/about/frmAbout.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <cstring>

#include "core/model/NumText.h"
#include "desktop/platform/Fonts.h"
#include "desktop/platform/TextFit.h"
#include "desktop/platform/Tr.h"

namespace about {

namespace {

// Values longer than the read buffer are not read.
constexpr qsizetype kValueBuffer = 1024;

// Joined straight onto a folder read from the registry, so it carries its own leading backslash.
const QString kToolFile = QStringLiteral("\\MSINFO32.EXE");


QString Text(std::string s)
{
    return QString::fromStdString(s);
}

// A 32-bit number value as decimal text; nobody reads these, the form only has to be stable.
QString DwordText(const QByteArray& data)
{
    // Bytes are read as little-endian, with a missing byte counting as zero, and the bits are then
    // taken as a signed number: {0x01, 0x02} gives 513, and four 0xFF bytes give -1.
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | (i < data.size() ? static_cast<std::uint8_t>(data[i]) : 0u);
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return Text(numtext::FormatWhole(value));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect place, const QFont& font)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setFont(font);
    return button;
}

} // namespace

AppVersion ApplicationVersion()
{
    return {VAPORIA_VERSION_MAJOR, VAPORIA_VERSION_MINOR, VAPORIA_VERSION_PATCH};
}

AboutServices DefaultAboutServices()
{
    AboutServices s;
    s.registry = std::make_shared<SysInfoToolRegistry>();
    s.fileExists = [](const QString& path) { return QFileInfo(path).isFile(); };
    s.startProgram = [](const QString& program) {
        // An empty path is refused here rather than passed on, so a blank registry value counts as
        // a failed start.
        return !program.isEmpty() && QProcess::startDetached(program, {});
    };
    s.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
    };
    return s;
}

frmAbout::frmAbout(QWidget* parent, AboutServices services)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services))
{
    // The dialog cannot be resized, and every widget below is placed in these pixels.
    setFixedSize(382, 237);
    const QFont font = platform::ProportionalFont(12);
    setFont(font);
    setWindowTitle(platform::Tr("dlg.about.title_plain"));

    lblTitle = MakeLabel(this, "lblTitle", platform::Tr("dlg.about.app"), {70, 16, 259, 32},
                         platform::ProportionalFont(24, true));
    lblVersion = MakeLabel(this, "lblVersion", platform::Tr("dlg.about.version_label"), {70, 52, 259, 15}, font);
    // One line each, with the height their font needs, and a pixel for the overhang of a
    // first letter such as the V of the title.
    for (QLabel* line : {lblTitle, lblVersion}) {
        line->setWordWrap(false);
        line->setIndent(1);
        platform::GiveLineRoom(*line);
    }
    lblDescription = MakeLabel(this, "lblDescription", platform::Tr("dlg.about.description"), {70, 75, 259, 78}, font);
    lblDisclaimer = MakeLabel(this, "lblDisclaimer", platform::Tr("dlg.about.disclaimer"), {17, 175, 258, 55}, font);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), {283, 175, 92, 23}, font);
    cmdSysInfo = MakeButton(this, "cmdSysInfo", platform::TrMenu("dlg.about.sysinfo"), {284, 205, 92, 23}, font);

    // OK is the default button (Enter) and Esc closes the dialog as it does.
    cmdOK->setDefault(true);
    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    // Called last, once every label exists, since it rewrites their texts and geometry.
    Form_Load();
}

void frmAbout::Form_Load()
{
    const AppVersion v = ApplicationVersion();
    setWindowTitle(platform::Tr("dlg.about.title", {kAppTitle}));
    // With major 2, minor 1 and revision 0 this gives "2.1.0", which is put into the catalogue's
    // version pattern.
    lblVersion->setText(platform::Tr("dlg.about.version", {Text(numtext::FormatWhole(v.major)) + '.'
                                                               + Text(numtext::FormatWhole(v.minor)) + '.'
                                                               + Text(numtext::FormatWhole(v.revision))}));
    lblTitle->setText(kAppTitle);
    // Appends to the description set in the constructor, so this relies on Form_Load running once
    // per dialog.
    lblDescription->setText(lblDescription->text() + QStringLiteral("\n") + platform::Tr("dlg.about.value_sources"));
    // Longer languages: the texts keep their places, in a narrower or smaller letter; the
    // description may take the room down to the disclaimer.
    if (platform::CurrentLang() != i18n::Lang::Ja) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblTitle, lblVersion, lblDescription, lblDisclaimer, cmdOK, cmdSysInfo}) {
            QRect room = w->geometry();
            if (w == lblDescription) room.setBottom(lblDisclaimer->y() - 4);
            platform::FitTextInside(*w, room, 70, 10);
        }
    }
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // etched separator: a grey line with a white one below it
    QPainter p(this);
    // Drawn after the base class so that it lies over the background, at y 163, between the
    // description's bottom (75 + 78 = 153) and the disclaimer's top at 175.
    p.fillRect(QRect(6, 163, 371, 1), QColor(128, 128, 128));
    p.fillRect(QRect(7, 164, 370, 2), QColor(255, 255, 255));
}

void frmAbout::StartSysInfo()
{
    bool started = false;
    try {
        QString sysInfoPath;
        bool found = false;
        // The tool's own key is tried first; the install location is read only when that key is
        // missing altogether.
        switch (ReadKeyValue(RegistryRoot::LocalMachine, kSysInfoKey, kSysInfoValue, sysInfoPath)) {
        case Lookup::Read:
            found = true; // taken as it stands: starting it shows whether it is there
            break;
        case Lookup::Empty:
            break; // a value without data ends the search
        case Lookup::Missing:
            // The location counts only if the tool's file is really there, and only then is the
            // file name appended.
            if (ReadKeyValue(RegistryRoot::LocalMachine, kSysInfoLocationKey, kSysInfoLocationValue,
                             sysInfoPath) == Lookup::Read &&
                services_.fileExists(sysInfoPath + kToolFile)) {
                sysInfoPath += kToolFile;
                found = true;
            }
            break;
        }
        // A path is started only when one was found; a false from startProgram and any exception
        // thrown on the way both end in the message.
        started = found && services_.startProgram(sysInfoPath);
    } catch (...) {
        started = false;
    }
    if (!started) services_.showMessage(this, kAppTitle, platform::Tr("dlg.about.sysinfo_unavailable"));
}

bool frmAbout::GetKeyValue(RegistryRoot keyRoot, const QString& keyName, const QString& subKeyRef, QString& keyVal)
{
    // Unlike ReadKeyValue, any result other than Read leaves keyVal empty, including a value that
    // holds no data.
    if (ReadKeyValue(keyRoot, keyName, subKeyRef, keyVal) == Lookup::Read) return true;
    keyVal.clear();
    return false;
}

frmAbout::Lookup frmAbout::ReadKeyValue(RegistryRoot keyRoot, const QString& keyName, const QString& subKeyRef,
                                        QString& keyVal)
{
    const std::optional<RegistryValue> value = services_.registry->QueryValue(keyRoot, keyName, subKeyRef);
    // A value larger than kValueBuffer is treated as though it were not there.
    if (!value || value->data.size() > kValueBuffer) {
        keyVal.clear();
        return Lookup::Missing;
    }
    const QByteArray& data = value->data;
    const qsizetype n = data.size();
    // keyVal is left untouched here, and the caller decides what an empty value means.
    if (n == 0) return Lookup::Empty;
    // One trailing NUL is dropped for the string case; a DWORD is decoded from the full data
    // instead.
    const QByteArray text = data.left(data[n - 1] == '\0' ? n - 1 : n);
    if (value->type == kRegString)
        keyVal = QString::fromLocal8Bit(text);
    else if (value->type == kRegDword)
        keyVal = DwordText(data);
    // any other type leaves keyVal as it was
    return Lookup::Read;
}

} // namespace about
