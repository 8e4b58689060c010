/*
 * A modal dialog that lists key help as a read-only, two-column table with one row per entry:
 * keys, then action. A button runs a caller-given callback to open the guide, and Close accepts
 * the dialog. Row heights are set only once the dialog is shown, when the columns have their
 * laid-out widths.
 */
#include "desktop/main/frmKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/platform/Fonts.h"
#include "desktop/platform/Tr.h"

frmKeys::frmKeys(const std::vector<app::KeyHelpEntry>& keys, std::function<void()> openGuide, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(platform::Tr("keys.title"));
    setFont(platform::ProportionalFont(platform::PixelsForPoints(11.25)));

    // The row count comes from keys.size(); the table is the dialog's child and goes with it.
    tblKeys = new QTableWidget(static_cast<int>(keys.size()), 2, this);
    tblKeys->setAccessibleName(platform::Tr("keys.list"));
    tblKeys->setHorizontalHeaderLabels({platform::Tr("keys.column.keys"), platform::Tr("keys.column.action")});
    tblKeys->verticalHeader()->hide();
    tblKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    tblKeys->setWordWrap(true);
    tblKeys->setTabKeyNavigation(false); // Tab goes on to the buttons
    for (int row = 0; row < static_cast<int>(keys.size()); ++row) {
        tblKeys->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(keys[row].keys)));
        tblKeys->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(keys[row].action)));
    }
    tblKeys->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tblKeys->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tblKeys->setMinimumSize(760, 400);
    // The first row is current, so arrow keys start at the top; an empty list has no cell to make
    // current.
    if (!keys.empty()) tblKeys->setCurrentCell(0, 0);

    cmdGuide = new QPushButton(platform::TrMenu("keys.open_guide"), this);
    cmdClose = new QPushButton(platform::Tr("button.close"), this);
    cmdClose->setDefault(true);
    // The callback is moved into the lambda; an empty function makes the button do nothing.
    connect(cmdGuide, &QPushButton::clicked, this, [openGuide = std::move(openGuide)] {
        if (openGuide) openGuide();
    });
    // Close is the default button, so Enter accepts the dialog, which ends the modal run.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdGuide);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tblKeys);
    layout->addLayout(buttons);
    tblKeys->setFocus();
}

void frmKeys::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // At the width the layout gave the columns, so a wrapped action takes only its lines.
    tblKeys->resizeRowsToContents();
}
