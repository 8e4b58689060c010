/*
 * Builds the fixed-size settings dialog by hand: six labelled rows of line edits and drop-downs at
 * pixel positions, bound to a SystemSettings held by reference. Form_Activate fills the boxes on
 * each show the program makes and after the defaults button. The close button passes the texts to
 * mdlSystem::TakeSettingsBoxes. Only when no box is at fault does it write the result into
 * settings_ and save it to location_, and the dialog closes even when that save fails, after a
 * message. Enter, Return and Esc are swallowed, so no key closes the dialog.
 */
#include "desktop/settings/frmSystem.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/settings/SettingsLimits.h"
#include "desktop/platform/Fonts.h"
#include "desktop/settings/mdlCommon.h"
#include "desktop/platform/Accessible.h"
#include "desktop/platform/TextFit.h"
#include "desktop/platform/Tr.h"

namespace {

// Each row's top is kRowTop + kRowPitch * row, so row 5 sits at 8 + 32 * 5 = 168, above the
// buttons at 204.
constexpr int kRowTop = 8;
constexpr int kRowPitch = 32;
constexpr int kRowHeight = 20;
constexpr int kLabelLeft = 8;
// The first column of boxes and lists; each label fills the space to its left, less a 4-pixel gap.
constexpr int kColumn1 = 136;
// The second box of a range row; the "to" label fills the gap from kColumn1 + kBoxWidth to here,
// 216 - 136 - 57 = 23 pixels wide.
constexpr int kColumn2 = 216;
constexpr int kBoxWidth = 57;
constexpr int kListWidth = 73;
constexpr int kFontPixels = 12; // 9 pt

int RowY(int row) { return kRowTop + kRowPitch * row; }

} // namespace

frmSystem::frmSystem(SystemSettings& settings, const mdlSystem::SettingsLocation& location, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings), location_(location)
{
    platform::InstallAccessibleInterfaces(); // its drop-downs named by their labels
    setWindowTitle(platform::Tr("dlg.settings.title"));
    // Fixed size, with every child placed by setGeometry, so longer text cannot grow the dialog
    // and is fitted into its place further down.
    setFixedSize(289, 244);
    setFont(platform::ProportionalFont(kFontPixels));
    const QFont bold = platform::ProportionalFont(kFontPixels, true);

    const QString labels[] = {platform::Tr("dlg.settings.mol"), platform::Tr("dlg.settings.container"),
                              platform::Tr("dlg.settings.temperature_unit"), platform::Tr("dlg.settings.pressure_unit"),
                              platform::Tr("dlg.settings.temperature_range"), platform::Tr("dlg.settings.pressure_range")};
    // Named Label1 to Label6 in row order; the two "to" labels take Label7 and Label8.
    for (int row = 0; row < 6; ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setFont(bold);
        label->setGeometry(kLabelLeft, RowY(row), kColumn1 - kLabelLeft - 4, kRowHeight);
    }
    auto box = [this](const char* name, int x, int row) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(x, RowY(row), kBoxWidth, kRowHeight);
        return edit;
    };
    auto list = [this](const char* name, int row, QStringList items) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->addItems(items);
        combo->setGeometry(kColumn1, RowY(row), kListWidth, kRowHeight);
        return combo;
    };
    auto tilde = [this](const char* name, int row) {
        auto* label = new QLabel(platform::Tr("dlg.settings.range_to"), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(kColumn1 + kBoxWidth, RowY(row), kColumn2 - kColumn1 - kBoxWidth, kRowHeight);
    };
    auto button = [this](const char* name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Neither button answers Enter: the dialog has no default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(x, 204, 89, 25);
        return b;
    };

    txtMol = box("txtMol", kColumn1, 0);
    txtContainer = box("txtContainer", kColumn1, 1);
    // The lists are read back by currentIndex, so item order fixes the stored unit number: Celsius
    // 0 and kelvin 1 here, mmHg 0, atm 1 and hPa 2 below.
    cmbTempUnit = list("cmbTempUnit", 2, {platform::Tr("unit.celsius"), platform::Tr("unit.kelvin_wide")});
    cmbPressUnit = list("cmbPressUnit", 3, {QStringLiteral("mmHg"), QStringLiteral("atm"), QStringLiteral("hPa")});
    txtGrphWMin = box("txtGrphWMin", kColumn1, 4);
    tilde("Label7", 4);
    txtGrphWMax = box("txtGrphWMax", kColumn2, 4);
    // The pressure range boxes are the grphH pair of SystemSettings; cmdClose_Click hands them
    // over as grphHMin and grphHMax.
    txtPressWMin = box("txtPressWMin", kColumn1, 5);
    tilde("Label8", 5);
    txtPressWMax = box("txtPressWMax", kColumn2, 5);
    cmdDefault = button("cmdDefault", platform::Tr("dlg.settings.defaults"), 40);
    cmdClose = button("cmdClose", platform::Tr("button.close"), 160);
    // Names a screen reader speaks: the label each box or list stands beside.
    txtMol->setAccessibleName(labels[0]);
    txtContainer->setAccessibleName(labels[1]);
    cmbTempUnit->setAccessibleName(labels[2]);
    cmbPressUnit->setAccessibleName(labels[3]);
    // The range boxes share one row label, so each gets its own name telling minimum from maximum.
    txtGrphWMin->setAccessibleName(platform::Tr("dlg.settings.temperature_min"));
    txtGrphWMax->setAccessibleName(platform::Tr("dlg.settings.temperature_max"));
    txtPressWMin->setAccessibleName(platform::Tr("dlg.settings.pressure_min"));
    txtPressWMax->setAccessibleName(platform::Tr("dlg.settings.pressure_max"));

    // Longer languages: each text keeps its place, in a narrower or smaller letter.
    if (platform::CurrentLang() != i18n::Lang::Ja) {
        // Only labels and buttons are fitted, each inside the geometry set above; line edits and
        // drop-downs keep the dialog's font.
        for (QWidget* w : findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) platform::FitTextInside(*w, w->geometry());
    }

    // Tab order follows the screen: rows top to bottom, a range row left to right, then the two
    // buttons.
    QWidget::setTabOrder(txtMol, txtContainer);
    QWidget::setTabOrder(txtContainer, cmbTempUnit);
    QWidget::setTabOrder(cmbTempUnit, cmbPressUnit);
    QWidget::setTabOrder(cmbPressUnit, txtGrphWMin);
    QWidget::setTabOrder(txtGrphWMin, txtGrphWMax);
    QWidget::setTabOrder(txtGrphWMax, txtPressWMin);
    QWidget::setTabOrder(txtPressWMin, txtPressWMax);
    QWidget::setTabOrder(txtPressWMax, cmdDefault);
    QWidget::setTabOrder(cmdDefault, cmdClose);
    txtMol->setFocus();

    connect(cmdDefault, &QPushButton::clicked, this, &frmSystem::cmdDefault_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSystem::cmdClose_Click);

    // Only the length caps are set here; the boxes are filled when the dialog is shown, through
    // showEvent.
    Form_Load();
}

void frmSystem::Form_Load()
{
    // The caps hold for typing and pasting only; a value the program sets is shown in full, so a
    // longer stored value still appears.
    mdlCommon::LimitInputLength(txtMol, 3);
    mdlCommon::LimitInputLength(txtContainer, 3);
    mdlCommon::LimitInputLength(txtGrphWMin, 3);
    mdlCommon::LimitInputLength(txtGrphWMax, 3);
    // Pressure bounds take four characters, the other boxes three.
    mdlCommon::LimitInputLength(txtPressWMin, 4);
    mdlCommon::LimitInputLength(txtPressWMax, 4);
}

void frmSystem::Form_Activate()
{
    // The braced list follows SettingsBoxes' field order: mol, container, the two units, then the
    // temperature and pressure pairs. Reordering it would swap the boxes.
    mdlCommon::FillSettingsBoxes({txtMol, txtContainer, cmbTempUnit, cmbPressUnit, txtGrphWMin,
                                  txtGrphWMax, txtPressWMin, txtPressWMax},
                                 settings_);
}

void frmSystem::cmdDefault_Click()
{
    // The defaults go straight into the caller's settings and the boxes are refilled; nothing
    // reaches the file until Close.
    mdlSystem::InitSystemSettings(settings_);
    Form_Activate();
}

void frmSystem::cmdClose_Click()
{
    // Texts are taken as they stand; parsing and range checks belong to TakeSettingsBoxes, which
    // starts from the current settings_.
    const std::string texts[] = {txtMol->text().toStdString(),      txtContainer->text().toStdString(),
                                 txtGrphWMin->text().toStdString(), txtGrphWMax->text().toStdString(),
                                 txtPressWMin->text().toStdString(), txtPressWMax->text().toStdString()};
    mdlSystem::SettingsBoxes boxes;
    boxes.temperatureUnit = cmbTempUnit->currentIndex();
    boxes.pressureUnit = cmbPressUnit->currentIndex();
    boxes.mol = texts[0];
    boxes.container = texts[1];
    boxes.grphWMin = texts[2];
    boxes.grphWMax = texts[3];
    boxes.grphHMin = texts[4];
    boxes.grphHMax = texts[5];
    const mdlSystem::TakenBoxes taken = mdlSystem::TakeSettingsBoxes(settings_, boxes);
    // The boxes that fault bits 0 to 3 stand for, in that order.
    QLineEdit* const faultBoxes[] = {txtMol, txtContainer, txtGrphWMin, txtPressWMin};
    // Earlier highlights are cleared first, so a mended box loses its tint on the next try.
    for (QLineEdit* b : faultBoxes) b->setStyleSheet(QString());
    if (taken.faults != 0) {
        // Nothing is saved; the dialog stays open at the box to mend.
        int first = 0;
        while (!(taken.faults & (1u << first))) ++first;
        // The lowest set bit picks the box: faults 0b0110 mark txtContainer, not txtPressWMin.
        QLineEdit* box = faultBoxes[first];
        box->setStyleSheet(QStringLiteral("background: rgb(255, 214, 214);"));
        // With no showMessage set the message is skipped; the box is still tinted, focused and
        // selected.
        if (showMessage) showMessage(this, mdlCommon::ProgramCaption(), QString::fromStdString(mdlSystem::FaultText(taken.faults, platform::CurrentLang())));
        box->setFocus();
        box->selectAll();
        return;
    }
    // Only a fault-free take replaces settings_, so a refused one leaves the caller's settings as
    // they were.
    settings_ = taken.settings;
    // A teacher must not leave believing the settings were kept. The file is as it was,
    // and the next activation of the main window reloads it.
    QString reason;
    if (!mdlSystem::SaveSystemSettings(settings_, location_, &reason) && showMessage) {
        showMessage(this, mdlCommon::ProgramCaption(),
                    platform::Tr("dlg.settings.save_failed", {reason, QDir::toNativeSeparators(location_.Path())}));
    }
    // Reached whether or not the save worked; the new values stay in settings_ either way.
    accept();
}

void frmSystem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only a
    // show the program makes refills the boxes, so text typed but not yet taken survives.
    if (!e->spontaneous()) Form_Activate();
}

void frmSystem::keyPressEvent(QKeyEvent* e)
{
    // Accepted here and not passed on, so QDialog's own Enter and Esc handling never runs.
    if (mdlCommon::IsDialogKey(*e)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
