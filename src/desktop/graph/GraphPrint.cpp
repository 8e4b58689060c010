/*
 * Prints the graph report on one A4 page: an optional title, the graph picture and a table of the
 * plotted points, with a note when earlier rows are left out. printlayout::LayoutPage decides the
 * boxes and which rows fit, and this code only draws into them. The painter's window is set so
 * that one unit is a tenth of a millimetre.
 */
#include "desktop/graph/GraphPrint.h"

#include "desktop/platform/Tr.h"

#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "core/graph/PrintLayout.h"
#include "desktop/platform/Fonts.h"

namespace graph {

namespace {

QRectF ToRect(const printlayout::Box& b)
{
    return QRectF(b.x, b.y, b.width, b.height);
}

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A font of the given height in tenths of a millimetre, the painter's unit.
QFont FontOf(int tenthsMm, bool bold)
{
    QFont f = platform::ProportionalFont(16, bold);
    // Pixel size here is in painter units, so 70 gives letters 7 mm high.
    f.setPixelSize(tenthsMm);
    return f;
}

} // namespace

void PreparePrinter(QPrinter& printer)
{
    // A4 portrait with 10 mm margins on every side.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

bool PrintReport(QPrinter& printer, const QString& title, const QImage& picture,
                 const mdlGrph::PlotRecord& record)
{
    const QString shownTitle = title.trimmed();
    // The same rows as the CSV and the picture: points typed through stay out unless asked for.
    std::vector<std::size_t> rows;
    rows.reserve(record.Size());
    for (std::size_t i = 0; i < record.Size(); ++i)
        if (record.Exported(i)) rows.push_back(i);
    const printlayout::Page page =
        printlayout::LayoutPage(picture.width(), picture.height(), rows.size(), !shownTitle.isEmpty());
    QPainter p;
    // A printer that cannot be opened gets nothing drawn, and false is returned.
    if (!p.begin(&printer)) return false;
    // Tenths of a millimetre inside the margins, whatever the printer's resolution.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // Maps the whole printable rectangle onto kContentWidth by kContentHeight units, so the
    // layout's numbers do not depend on the printer's dots per inch.
    p.setViewport(0, 0, paint.width(), paint.height());
    p.setWindow(0, 0, printlayout::kContentWidth, printlayout::kContentHeight);
    p.setPen(Qt::black);

    if (!shownTitle.isEmpty()) {
        p.setFont(FontOf(70, true));
        p.drawText(ToRect(page.title), Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
    }
    // The picture's pixel blocks stay sharp on paper.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(ToRect(page.picture), picture);

    const int cell = page.columnWidth;
    // A column 1000 wide gives 160 to the number, 340 to the liquid, 220 to the temperature, and
    // the rest less 30, which is 250, to the pressure.
    const int numberW = cell * 16 / 100, liquidW = cell * 34 / 100, tempW = cell * 22 / 100;
    auto drawRow = [&](const printlayout::Box& b, const QString& n, const QString& liquid,
                       const QString& temp, const QString& press) {
        // The right-aligned cells stop 20 units short of the next cell so that the numbers do not
        // touch it.
        QRectF r(b.x, b.y, numberW - 20, b.height);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, n);
        r = QRectF(b.x + numberW, b.y, liquidW, b.height);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, liquid);
        r = QRectF(b.x + numberW + liquidW, b.y, tempW - 20, b.height);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, temp);
        r = QRectF(b.x + numberW + liquidW + tempW, b.y, cell - numberW - liquidW - tempW - 30, b.height);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, press);
    };
    if (page.shown > 0) {
        p.setFont(FontOf(32, true));
        // Rounded up, so 25 rows at 10 per column use 3 columns, and each used column gets its own
        // header.
        const int columnsUsed = static_cast<int>((page.shown + page.rowsPerColumn - 1) / page.rowsPerColumn);
        for (int c = 0; c < columnsUsed; ++c)
            drawRow({c * cell, page.table.y, cell, printlayout::kRowHeight}, platform::Tr("csv.number"),
                    platform::Tr("csv.liquid"), platform::Tr("csv.temperature"), platform::Tr("csv.pressure"));
        p.drawLine(QPointF(0, page.table.y + printlayout::kRowHeight),
                   QPointF(columnsUsed * cell - 30, page.table.y + printlayout::kRowHeight));
        p.setFont(FontOf(32, false));
        for (std::size_t i = 0; i < page.shown; ++i) {
            // Indexes the exported rows and skips the first page.first of them, which the note
            // then counts.
            const std::size_t at = rows[page.first + i];
            const mdlGrph::PlottedPoint& pt = record.At(at);
            drawRow(printlayout::RowBox(page, i), QString::number(record.NumberOf(at)),
                    Text(mdlGrph::LiquidName(pt.liquid, platform::CurrentLang())),
                    QString::number(pt.temperature) + Text(mdlGrph::TemperatureUnitName(pt.temperatureUnit, platform::CurrentLang())),
                    QString::fromStdString(pt.pressureText) + QLatin1Char(' ')
                        + Text(mdlGrph::PressureUnitName(pt.pressureUnit, platform::CurrentLang())));
        }
    }
    if (page.note.height > 0) {
        p.setFont(FontOf(30, false));
        p.drawText(ToRect(page.note), Qt::AlignLeft | Qt::AlignVCenter,
                   platform::Tr("print.left_out", {QString::number(page.first)}));
    }
    // Returns whether the painter finished the page.
    return p.end();
}

} // namespace graph
