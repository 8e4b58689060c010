/*
 * Copies a graph picture to the clipboard, saves it as PNG, or saves CSV bytes, all through one
 * Save path. That path asks for a file name, adds the extension when the name has none, and
 * confirms replacing a file the dialog did not ask about. It then writes the file atomically. The
 * dialog, the replace question and the failure notice are callables that the constructor sets to
 * message-box versions, and each is checked before use: an empty one means no dialog, no
 * replacement and no notice. A successful save remembers its folder as the next dialog's start and
 * reports it through folderUsed_.
 */
#include "desktop/graph/GraphExport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "desktop/platform/SafeWrite.h"
#include "desktop/platform/Tr.h"

namespace graph {

namespace {

// Read at each use: the language may change while the program runs.
QString Caption() { return platform::Tr("app.name"); }

QString Extension(GraphExport::Kind kind)
{
    return kind == GraphExport::Kind::Png ? QStringLiteral("png") : QStringLiteral("csv");
}

bool AskReplaceWithBox(QWidget* parent, const QString& path)
{
    const auto answer = QMessageBox::question(
        parent, Caption(),
        platform::Tr("file.replace", {QDir::toNativeSeparators(path)}),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void NoticeWithBox(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, Caption(), text);
}

} // namespace

// The lambda reads startFolder_ at each call, so the folder remembered after a save is where the
// next dialog opens.
GraphExport::GraphExport()
    : choosePath_([this](QWidget* parent, Kind kind) { return ChoosePathWithDialog(parent, kind, startFolder_); }),
      askReplace_(&AskReplaceWithBox),
      notice_(&NoticeWithBox)
{
}

QString GraphExport::WithExtension(const QString& path, Kind kind)
{
    // An empty path stays empty, and a name with any suffix is kept: "graph" becomes "graph.png"
    // but "graph.old" stays as it is.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + Extension(kind);
}

QString GraphExport::ChoosePathWithDialog(QWidget* parent, Kind kind, const QString& folder)
{
    const bool png = kind == Kind::Png;
    QFileDialog dialog(parent,
                       png ? platform::Tr("file.save_graph_title") : platform::Tr("file.save_csv_title"),
                       folder,
                       png ? platform::Tr("file.png_filter") : platform::Tr("file.csv_filter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Extension(kind));
    dialog.selectFile(png ? platform::Tr("file.graph_name") : platform::Tr("file.csv_name"));
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

void GraphExport::CopyImage(const QImage& image)
{
    QApplication::clipboard()->setImage(image);
}

bool GraphExport::SaveImage(QWidget* parent, const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding happens before the file dialog, so a picture that cannot be encoded never asks for
    // a name.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        if (notice_) notice_(parent, platform::Tr("file.picture_failed"));
        return false;
    }
    return Save(parent, Kind::Png, png);
}

bool GraphExport::SaveCsv(QWidget* parent, const QByteArray& csv)
{
    return Save(parent, Kind::Csv, csv);
}

bool GraphExport::Save(QWidget* parent, Kind kind, const QByteArray& bytes)
{
    const QString chosen = choosePath_ ? choosePath_(parent, kind) : QString();
    if (chosen.isEmpty()) return false;
    const QString path = WithExtension(chosen, kind);
    // The dialog asked about the name as chosen; a name we extended is asked about here.
    if (path != chosen && QFileInfo::exists(path) && !(askReplace_ && askReplace_(parent, path)))
        return false;
    const safewrite::Result r = safewrite::WriteFileAtomically(path, bytes);
    if (r.ok) {
        startFolder_ = QFileInfo(path).absolutePath();
        if (folderUsed_) folderUsed_(startFolder_);
        return true;
    }
    if (notice_)
        notice_(parent, platform::Tr("file.save_failed", {QDir::toNativeSeparators(path), safewrite::ReasonText(r.error)}));
    return false;
}

} // namespace graph
