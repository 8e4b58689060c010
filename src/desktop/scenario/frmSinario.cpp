/*
 * Builds and runs the scenario editor. The constructor lays out a title box, five tab pages that
 * each compose one kind of step, the step list and the file buttons. Form_Load then fills the
 * first tab from the settings and the list from the scenario. Each Add button turns its page's
 * controls into a SinarioStep and passes it to AddStep, which inserts it through mdlSinario at the
 * selected row and rebuilds the whole list when that succeeds. The title goes back into the
 * scenario each time its box loses focus, and load and save go through the replaceable path
 * chooser and message functions.
 */
#include "desktop/scenario/frmSinario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <optional>

#include "core/model/NumText.h"
#include "core/scenario/SinarioEdit.h"
#include "desktop/platform/Fonts.h"
#include "desktop/settings/mdlCommon.h"
#include "desktop/platform/Accessible.h"
#include "desktop/platform/TextFit.h"
#include "desktop/platform/Tr.h"

using mdlSinario::SinarioStep;

namespace {

constexpr int kFontPixels = 12; // 9 pt

// fromStdString reads the core's bytes as UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(s); }

// Empty when numtext::ParseTypedWhole does not read the box's text as a whole number;
// cmdAdd2_Click then adds nothing.
std::optional<std::int32_t> WholeOf(const QLineEdit& box) { return numtext::ParseTypedWhole(box.text().toStdString()); }

// Only half-width spaces: the padding. Other blanks belong to the title.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    // For "  Boiling test  " the loops stop with first at 2 and last at 14, so mid(2, 12) gives
    // "Boiling test". A text of spaces alone ends with first equal to last and gives an empty
    // string.
    return text.mid(first, last - first);
}

using mdlSinario::StepsInUse;

// Every push button of the dialog is made here, so none is default or auto-default. The geometry
// may be an empty QRect when the caller places the button afterwards, as addButton does.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // No button answers Enter: the dialog has no default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(geometry);
    return b;
}

} // namespace

// The path chooser starts as the platform dialogs opening in an empty folder; SetPathChooser can
// replace it.
frmSinario::frmSinario(mdlSinario::SinarioData& sinario, const SystemSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      sinario_(sinario), choosePath_([](QWidget* p, FileDialogMode m) { return ChoosePathWithDialog(p, m); })
{
    platform::InstallAccessibleInterfaces(); // its drop-downs named by their labels
    setWindowTitle(platform::Tr("dlg.scenario.title"));
    // All geometry below is in absolute pixels against this fixed 490 by 480 area.
    setFixedSize(490, 480);
    setFont(platform::ProportionalFont(kFontPixels));
    const QFont bold = platform::ProportionalFont(kFontPixels, true);

    txtTTl = new QLineEdit(this);
    txtTTl->setObjectName(QStringLiteral("txtTTl"));
    txtTTl->setGeometry(8, 8, 465, 25);
    txtTTl->installEventFilter(this);

    SSTabMenu = new QTabWidget(this);
    SSTabMenu->setObjectName(QStringLiteral("SSTabMenu"));
    SSTabMenu->setGeometry(8, 40, 473, 137);
    const char* const captions[] = {"dlg.scenario.tab.init", "dlg.scenario.tab.temperature", "dlg.scenario.tab.graph",
                                    "dlg.scenario.tab.clear", "dlg.scenario.tab.liquid"};
    // The pages are made without a parent; addTab reparents each one to the tab widget, which then
    // owns it.
    QWidget* pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget;
        SSTabMenu->addTab(pages[i], platform::Tr(captions[i]));
    }
    // Places are given from the tab control's corner, strip included; pages start below it.
    const int strip = SSTabMenu->tabBar()->sizeHint().height();
    // Positions below are given from the tab widget's corner. place subtracts 2 from x and the
    // strip's height from y, so with a 21-pixel strip a label given at (8, 32) lands at (6, 11) on
    // its page.
    auto place = [strip](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x - 2, y - strip, width, height);
    };
    // Each label is sized to its text first, so its width follows the language, and its height is
    // then set to 20.
    auto label = [&](int page, const char* name, std::string_view key, int x, int y, bool isBold) {
        auto* l = new QLabel(platform::Tr(key), pages[page]);
        l->setObjectName(QString::fromLatin1(name));
        if (isBold) l->setFont(bold);
        l->adjustSize();
        place(l, x, y, l->width(), 20);
        return l;
    };
    // Every box goes on the first tab, 57 by 20.
    auto box = [&](const char* name, int x, int y) {
        auto* edit = new QLineEdit(pages[0]);
        edit->setObjectName(QString::fromLatin1(name));
        place(edit, x, y, 57, 20);
        return edit;
    };
    // Every drop-down goes on the first tab at x 120, 73 by 20, with its items in the order given,
    // so an item's index is its place in items.
    auto list = [&](const char* name, int y, QStringList items) {
        auto* combo = new QComboBox(pages[0]);
        combo->setObjectName(QString::fromLatin1(name));
        combo->addItems(items);
        place(combo, 120, y, 73, 20);
        return combo;
    };
    // Page 0 gets "cmdAdd1" and page 4 gets "cmdAdd5". Every Add button takes the same spot at the
    // bottom right of its page.
    auto addButton = [&](int page) {
        const QByteArray name = "cmdAdd" + QByteArray::number(page + 1);
        auto* b = MakeButton(pages[page], name.constData(), platform::Tr("dlg.scenario.add"), QRect());
        place(b, 392, 104, 65, 25);
        return b;
    };

    // 初期設定
    label(0, "Label1", "dlg.settings.mol", 8, 32, true);
    txtMol = box("txtMol", 120, 32);
    // The mol box starts at 1; Form_Load may fill it again from the settings.
    txtMol->setText(QStringLiteral("1"));
    label(0, "Label2", "dlg.settings.container", 8, 56, true);
    txtContainer = box("txtContainer", 120, 56);
    label(0, "Label3", "dlg.settings.temperature_unit", 8, 80, true);
    cmbTempUnit = list("cmbTempUnit", 80, {platform::Tr("unit.celsius"), platform::Tr("unit.kelvin_wide")});
    label(0, "Label4", "dlg.settings.pressure_unit", 8, 104, true);
    cmbPressUnit = list("cmbPressUnit", 104, {QStringLiteral("mmHg"), QStringLiteral("atm"), QStringLiteral("hPa")});
    label(0, "Label5", "dlg.settings.temperature_range", 208, 32, true);
    txtGrphWMin = box("txtGrphWMin", 320, 32);
    label(0, "Label7", "dlg.settings.range_to", 384, 32, false);
    txtGrphWMax = box("txtGrphWMax", 408, 32);
    label(0, "Label6", "dlg.settings.pressure_range", 208, 56, true);
    txtPressWMin = box("txtPressWMin", 320, 56);
    label(0, "Label8", "dlg.settings.range_to", 384, 56, false);
    txtPressWMax = box("txtPressWMax", 408, 56);
    cmdAdd1 = addButton(0);

    // 温度設定
    label(1, "Label9", "dlg.scenario.temperature_before", 24, 48, false);
    txtTemp = new QLineEdit(pages[1]);
    txtTemp->setObjectName(QStringLiteral("txtTemp"));
    // The temperature box has its own bold font of 11.25 points, not the dialog's font.
    txtTemp->setFont(platform::ProportionalFont(platform::PixelsForPoints(11.25), true));
    place(txtTemp, 64, 40, 49, 26);
    label(1, "Label10", "dlg.scenario.temperature_after", 120, 48, false);
    chkAddTemp = new QCheckBox(platform::Tr("dlg.scenario.ramp"), pages[1]);
    chkAddTemp->setObjectName(QStringLiteral("chkAddTemp"));
    chkAddTemp->adjustSize();
    place(chkAddTemp, 24, 80, chkAddTemp->width(), 20);
    cmdAdd2 = addButton(1);

    // グラフ表示
    OptGrphOn = new QRadioButton(platform::Tr("dlg.scenario.graph_on"), pages[2]);
    OptGrphOn->setObjectName(QStringLiteral("OptGrphOn"));
    OptGrphOn->setChecked(true);
    OptGrphOn->adjustSize();
    place(OptGrphOn, 32, 40, OptGrphOn->width(), 20);
    optGrphOff = new QRadioButton(platform::Tr("dlg.scenario.graph_off"), pages[2]);
    optGrphOff->setObjectName(QStringLiteral("optGrphOff"));
    optGrphOff->adjustSize();
    place(optGrphOff, 32, 64, optGrphOff->width(), 20);
    cmdAdd3 = addButton(2);

    // グラフ消去
    label(3, "Label11", "dlg.scenario.clear", 24, 48, false);
    cmdAdd4 = addButton(3);

    // 物質変更
    label(4, "Label12", "dlg.scenario.change_liquid", 16, 40, false);
    cmbBussitu = new QComboBox(pages[4]);
    cmbBussitu->setObjectName(QStringLiteral("cmbBussitu"));
    // Editable so that a name can be typed; cmdAdd5_Click records typed text as -1, not as an
    // item.
    cmbBussitu->setEditable(true);
    // Typed text is only ever "no selection": it must not become an item or be completed
    // into one.
    cmbBussitu->setInsertPolicy(QComboBox::NoInsert);
    cmbBussitu->setCompleter(nullptr);
    cmbBussitu->addItems({platform::Tr("liquid.water"), platform::Tr("liquid.ethanol"), platform::Tr("liquid.ether")});
    place(cmbBussitu, 56, 72, 209, 22);
    // Typed text stays typed: the box would otherwise take an item whose text it spells
    // when it loses the focus, and the step would record that item instead of -1.
    disconnect(cmbBussitu->lineEdit(), &QLineEdit::editingFinished, cmbBussitu, nullptr);
    // textEdited is emitted only for the user's typing, not for setText, so setting an item in
    // code leaves the flag alone. Picking an item through activated clears it.
    connect(cmbBussitu->lineEdit(), &QLineEdit::textEdited, this, [this] { bussituTyped_ = true; });
    connect(cmbBussitu, &QComboBox::activated, this, [this] { bussituTyped_ = false; });
    cmdAdd5 = addButton(4);

    // Delete, the list and the file buttons sit on the dialog itself, outside the tabs, so they
    // stay in view whichever tab is shown.
    cmdDel = MakeButton(this, "cmdDel", platform::Tr("dlg.scenario.delete"), QRect(400, 184, 65, 17));
    listSinario = new QListWidget(this);
    listSinario->setObjectName(QStringLiteral("listSinario"));
    listSinario->setGeometry(8, 200, 473, 232);
    listSinario->setSelectionMode(QAbstractItemView::SingleSelection);
    listSinario->setFont(platform::MonospaceFont(kFontPixels));
    cmdLoad = MakeButton(this, "cmdLoad", platform::Tr("dlg.scenario.load"), QRect(8, 448, 73, 25));
    cmdSave = MakeButton(this, "cmdSave", platform::Tr("button.save"), QRect(96, 448, 73, 25));
    cmdClose = MakeButton(this, "cmdClose", platform::Tr("button.close"), QRect(416, 448, 65, 25));

    // The fixed layout was measured for Japanese texts. FitTexts widens, wraps or condenses the
    // controls for every other language.
    if (platform::CurrentLang() != i18n::Lang::Ja) FitTexts();

    // Names a screen reader speaks: the label each box or list stands beside.
    txtTTl->setAccessibleName(platform::Tr("dlg.scenario.title_box"));
    SSTabMenu->tabBar()->setAccessibleName(platform::Tr("dlg.scenario.tabs"));
    txtMol->setAccessibleName(platform::Tr("dlg.settings.mol"));
    txtContainer->setAccessibleName(platform::Tr("dlg.settings.container"));
    cmbTempUnit->setAccessibleName(platform::Tr("dlg.settings.temperature_unit"));
    cmbPressUnit->setAccessibleName(platform::Tr("dlg.settings.pressure_unit"));
    txtGrphWMin->setAccessibleName(platform::Tr("dlg.settings.temperature_min"));
    txtGrphWMax->setAccessibleName(platform::Tr("dlg.settings.temperature_max"));
    txtPressWMin->setAccessibleName(platform::Tr("dlg.settings.pressure_min"));
    txtPressWMax->setAccessibleName(platform::Tr("dlg.settings.pressure_max"));
    txtTemp->setAccessibleName(platform::Tr("dlg.scenario.temperature"));
    cmbBussitu->setAccessibleName(platform::Tr("dlg.scenario.liquid"));
    listSinario->setAccessibleName(platform::Tr("dlg.scenario.steps"));

    // Focus order: the title, the first tab's boxes and lists, the other tabs' inputs, the tab
    // bar, the list, the file buttons, and last the Add and Delete buttons.
    QWidget* const tabOrder[] = {txtTTl, txtMol, txtContainer, cmbTempUnit, cmbPressUnit,
                                 txtGrphWMin, txtGrphWMax, txtPressWMin, txtPressWMax, txtTemp,
                                 chkAddTemp, OptGrphOn, optGrphOff, cmbBussitu, SSTabMenu,
                                 listSinario, cmdLoad, cmdSave, cmdClose, cmdAdd1, cmdAdd2,
                                 cmdAdd3, cmdAdd4, cmdAdd5, cmdDel};
    // Each setTabOrder call links one pair, so the loop chains the array from its first widget to
    // its last.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    txtTTl->setFocus();

    connect(cmdAdd1, &QPushButton::clicked, this, &frmSinario::cmdAdd1_Click);
    connect(cmdAdd2, &QPushButton::clicked, this, &frmSinario::cmdAdd2_Click);
    connect(cmdAdd3, &QPushButton::clicked, this, &frmSinario::cmdAdd3_Click);
    connect(cmdAdd4, &QPushButton::clicked, this, &frmSinario::cmdAdd4_Click);
    connect(cmdAdd5, &QPushButton::clicked, this, &frmSinario::cmdAdd5_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmSinario::cmdDel_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmSinario::cmdLoad_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSinario::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSinario::cmdClose_Click);

    // Runs last, after every widget exists and every signal is connected, because it fills the
    // boxes and the list.
    Form_Load(settings);
}

// Laid out for Japanese; a longer language's texts take the room beside them, and the
// temperature step's sentence flows around its box.
void frmSinario::FitTexts()
{
    // Limit in page coordinates, 8 pixels short of the tab widget's right edge.
    const int pageRight = SSTabMenu->width() - 8;
    const auto label = [this](const char* name) { return findChild<QLabel*>(QString::fromLatin1(name)); };
    // Gives a control room from its own top-left corner up to right, never narrower than it is
    // now. Label1 at x 6, beside txtMol at x 118, gets room up to 114, so its width is 108.
    const auto fitUpTo = [](QWidget* w, int right) {
        platform::FitTextInside(*w, QRect(w->pos(), QSize(std::max(w->width(), right - w->x()), w->height())));
    };
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) fitUpTo(label(name), txtMol->x() - 4);
    for (const char* name : {"Label5", "Label6"}) fitUpTo(label(name), txtGrphWMin->x() - 4);
    QLabel* before = label("Label9");
    QLabel* after = label("Label10");
    // The sentence before the box may grow up to 80 pixels plus the box's width short of the page
    // edge. That leaves room for the box and the sentence after it.
    fitUpTo(before, pageRight - txtTemp->width() - 80);
    // When the grown label runs into the box, the box and the second label both move right by the
    // overlap plus a 6-pixel gap. With the label's right edge at 70 and the box at 62, the shift
    // is 70 + 6 - 62 = 14 and the box moves to 76.
    if (before->geometry().right() + 4 > txtTemp->x()) {
        const int shift = before->geometry().right() + 6 - txtTemp->x();
        txtTemp->move(txtTemp->x() + shift, txtTemp->y());
        after->move(after->x() + shift, after->y());
    }
    // Fitted only after the shift, so its room is measured from its final place.
    fitUpTo(after, pageRight);
    for (QWidget* w : std::initializer_list<QWidget*>{chkAddTemp, OptGrphOn, optGrphOff, label("Label11"), label("Label12")})
        fitUpTo(w, pageRight);
    // Add buttons may reach 4 pixels further than the labels' limit.
    for (QPushButton* b : {cmdAdd1, cmdAdd2, cmdAdd3, cmdAdd4, cmdAdd5}) fitUpTo(b, pageRight + 4);
    fitUpTo(cmdDel, width() - 8);
    // Each lower button may grow to 6 pixels short of its right-hand neighbour, and Close to 4
    // pixels short of the dialog's edge.
    fitUpTo(cmdLoad, cmdSave->x() - 6);
    fitUpTo(cmdSave, cmdClose->x() - 6);
    fitUpTo(cmdClose, width() - 4);
}

void frmSinario::Form_Load(const SystemSettings& settings)
{
    // RefreshStepList uses this unit for the steps listed before any settings step.
    temperatureUnit_ = settings.temperatureUnit;
    // The length limits are set before FillSettingsBoxes writes its values in.
    mdlCommon::LimitInputLength(txtTTl, mdlSinario::kTitleChars);
    mdlCommon::LimitInputLength(txtMol, 3);
    mdlCommon::LimitInputLength(txtContainer, 3);
    mdlCommon::LimitInputLength(txtGrphWMin, 3);
    mdlCommon::LimitInputLength(txtGrphWMax, 3);
    mdlCommon::LimitInputLength(txtPressWMin, 4);
    mdlCommon::LimitInputLength(txtPressWMax, 4);
    mdlCommon::LimitInputLength(txtTemp, 4);

    mdlCommon::FillSettingsBoxes({txtMol, txtContainer, cmbTempUnit, cmbPressUnit, txtGrphWMin,
                                  txtGrphWMax, txtPressWMin, txtPressWMax},
                                 settings);

    // Water is preselected and the typed flag cleared, so Add on the last tab records index 0
    // until the user changes the choice.
    cmbBussitu->setCurrentIndex(0);
    bussituTyped_ = false;
    // Shown untrimmed here, unlike after a load.
    txtTTl->setText(mdlSinario::TitleText(sinario_));
    RefreshStepList();
}

QFileDialog::Options frmSinario::SaveDialogOptions()
{
    // No options are given, so the platform's save dialog keeps its own overwrite question.
    return {};
}

QString frmSinario::ChoosePathWithDialog(QWidget* parent, FileDialogMode mode, const QString& folder)
{
    const QString filter = platform::Tr("file.so1_filter");
    // Every mode other than Open is handled as Save.
    if (mode == FileDialogMode::Open)
        return QFileDialog::getOpenFileName(parent, platform::Tr("dlg.scenario.open_title"), folder, filter);
    // Asks before replacing an existing file: saving over a colleague's lesson by a slip of
    // the mouse would lose it for good.
    return QFileDialog::getSaveFileName(parent, platform::Tr("dlg.scenario.save_title"), folder, filter,
                                        nullptr, SaveDialogOptions());
}

QString frmSinario::DescribeStep(const SinarioStep& step, std::int32_t temperatureUnit)
{
    return Text(mdlSinario::DescribeStep(step, temperatureUnit, platform::CurrentLang()));
}

int frmSinario::SelectedRow() const
{
    const auto selected = listSinario->selectedItems();
    // With SingleSelection at most one item is selected; the result is -1 when none is.
    return selected.isEmpty() ? -1 : listSinario->row(selected.front());
}

bool frmSinario::InsertStep(const SinarioStep& step)
{
    // Returns mdlSinario's answer unchanged; AddStep refreshes the list, not this method.
    return mdlSinario::InsertStep(sinario_, SelectedRow(), step);
}

void frmSinario::RefreshStepList()
{
    // The list is rebuilt from scratch after each insert, delete and load, so any selection is
    // lost.
    listSinario->clear();
    const int count = StepsInUse(sinario_);
    // Steps are read from index 1, so list row r shows steps[r + 1]. With 3 steps in use, rows 0
    // to 2 show steps 1 to 3.
    for (int n = 1; n <= count; ++n)
        listSinario->addItem(DescribeStep(sinario_.steps[n], mdlSinario::TemperatureUnitAt(sinario_, n - 1, temperatureUnit_)));
}

void frmSinario::AddStep(const SinarioStep& step)
{
    // When the scenario is full, InsertStep returns false and nothing else happens, with no
    // message.
    if (InsertStep(step)) RefreshStepList();
}

void frmSinario::txtTTl_LostFocus()
{
    // Runs on each focus-out of the title box through eventFilter, so the scenario takes the title
    // as soon as focus moves to another control.
    mdlSinario::SetTitle(sinario_, txtTTl->text());
}

void frmSinario::cmdAdd1_Click()
{
    // A box that is empty or holds no number adds nothing and gets the focus, the first
    // such box in tab order.
    QLineEdit* const boxes[] = {txtMol, txtContainer, txtGrphWMin, txtGrphWMax, txtPressWMin, txtPressWMax};
    // The texts are copied in the order of boxes, so init.unreadBox indexes that same array.
    std::string texts[6];
    for (int n = 0; n < 6; ++n) texts[n] = boxes[n]->text().toStdString();
    const mdlSinario::TypedInit init = mdlSinario::InitStepFromTexts(
        cmbTempUnit->currentIndex(), cmbPressUnit->currentIndex(),
        {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    // No step means a box could not be read. The message appears only when there is fault text and
    // a showMessage function, but the focus moves in either case.
    if (!init.step) {
        if (!init.fault.empty() && showMessage)
            showMessage(this, mdlCommon::ProgramCaption(), QString::fromStdString(init.fault));
        boxes[init.unreadBox]->setFocus();
        return;
    }
    AddStep(*init.step);
}

void frmSinario::cmdAdd2_Click()
{
    const auto value = WholeOf(*txtTemp);
    if (!value) {
        txtTemp->setFocus();
        return;
    }
    SinarioStep step;
    step.kind = mdlSinario::StepTemp;
    step.value = *value;
    // Stored as 1 when the ramp box is checked, else 0.
    step.addTemp = chkAddTemp->isChecked() ? 1 : 0;
    AddStep(step);
}

void frmSinario::cmdAdd3_Click()
{
    SinarioStep step;
    // Off whenever On is not checked; the two radio buttons share a parent and so exclude each
    // other.
    step.kind = OptGrphOn->isChecked() ? mdlSinario::StepGrphOn : mdlSinario::StepGrphOff;
    AddStep(step);
}

void frmSinario::cmdAdd4_Click()
{
    SinarioStep step;
    step.kind = mdlSinario::StepGrphCls;
    AddStep(step);
}

void frmSinario::cmdAdd5_Click()
{
    SinarioStep step;
    step.kind = mdlSinario::StepBussitu;
    // -1 whenever the user has typed since last picking an item, even when the typed name spells
    // an item.
    step.value = bussituTyped_ ? -1 : cmbBussitu->currentIndex();
    AddStep(step);
}

void frmSinario::cmdDel_Click()
{
    // SelectedRow gives -1 when nothing is selected. The list is rebuilt only when DeleteStep
    // reports a change.
    if (mdlSinario::DeleteStep(sinario_, SelectedRow())) RefreshStepList();
}

void frmSinario::cmdLoad_Click()
{
    // With no chooser, or a cancelled dialog, the path is empty and nothing is loaded.
    const QString path = choosePath_ ? choosePath_(this, FileDialogMode::Open) : QString();
    if (path.isEmpty()) return;
    QString reason;
    if (!mdlSinario::ReadSinarioFile(sinario_, path, &reason)) {
        // The steps being edited stay as they were.
        if (showMessage) showMessage(this, mdlCommon::ProgramCaption(), reason);
        return;
    }
    // Set only after a successful read; Loaded() reports it to the caller.
    loaded_ = true;
    // SetTitle pads the title with spaces, so the title read from the file is shown without them.
    txtTTl->setText(TrimSpaces(mdlSinario::TitleText(sinario_)));
    RefreshStepList();
}

void frmSinario::cmdSave_Click()
{
    const QString chosen = choosePath_ ? choosePath_(this, FileDialogMode::Save) : QString();
    if (chosen.isEmpty()) return;
    // Without the extension the open dialog would never list the file. The save dialog
    // asked about the name chosen, not this one, so the question is asked here.
    const QString path = mdlSinario::WithScenarioExtension(chosen);
    const QString shown = QDir::toNativeSeparators(path);
    // Asks only when WithScenarioExtension added the extension ("lesson" becomes "lesson.so1") and
    // that file already exists. With no askYesNo set, the save goes ahead without asking.
    if (path != chosen && QFileInfo::exists(path) && askYesNo
        && !askYesNo(this, mdlCommon::ProgramCaption(),
                     platform::Tr("dlg.scenario.overwrite", {shown})))
        return;
    QString reason;
    // The message carries both the reason and the path. A failure shows nothing when showMessage
    // is empty.
    if (!mdlSinario::WriteSinarioFile(sinario_, path, &reason) && showMessage) {
        showMessage(this, mdlCommon::ProgramCaption(),
                    platform::Tr("dlg.scenario.save_failed", {reason, shown}));
    }
}

void frmSinario::cmdClose_Click()
{
    // Every edit is already in the scenario, so closing writes nothing more.
    accept();
}

bool frmSinario::eventFilter(QObject* watched, QEvent* e)
{
    // The event is only observed and passed on to QDialog's filter, so the box still gets its
    // focus-out.
    if (watched == txtTTl && e->type() == QEvent::FocusOut) txtTTl_LostFocus();
    return QDialog::eventFilter(watched, e);
}

void frmSinario::keyPressEvent(QKeyEvent* e)
{
    // Keys that mdlCommon::IsDialogKey picks are accepted here and never reach QDialog's own key
    // handling.
    if (mdlCommon::IsDialogKey(*e)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
