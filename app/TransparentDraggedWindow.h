#pragma once

#include <QMainWindow>
#include <QStringList>

class QMimeData;

namespace velno {

// Told of a drop of file names on the main window.
class DragToWindowDelegate
{
public:
    virtual ~DragToWindowDelegate() = default;
    // True when the drop was taken.
    virtual bool performDragToWindowOperation(const QMimeData* data) = 0;
};

// The main window (QMainWindow): a drop target for file names from any file
// manager. While such a drag is over it, a frame 2.5 device-independent
// pixels wide in the palette's highlight colour runs along the inside of its
// content; it goes when the drag leaves or ends.
class TransparentDraggedWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TransparentDraggedWindow(QWidget* parent = nullptr);

    // Only drags carrying one of these MIME types are offered to the delegate.
    void registerForDraggedTypes(const QStringList& types);
    void setDelegate(DragToWindowDelegate* delegate) { myDelegate = delegate; }

    // Whether the drop frame is showing.
    bool isDropHighlightShown() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool carriesRegisteredType(const QMimeData* data) const;
    // Accepts a drag of file names as a copy; false when it carries none.
    bool acceptAsCopy(QDragMoveEvent* event) const;
    void showDropHighlight(bool shown);

    QStringList myDraggedTypes;
    DragToWindowDelegate* myDelegate = nullptr;
    QWidget* myDropHighlight;
};

} // namespace velno
