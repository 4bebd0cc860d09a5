/*
 * Makes the main window a drop target with a visible frame. On entering, a drag is checked for a
 * registered type and accepted, as a copy where possible, and the frame is shown; moves repeat the
 * check, and a leave or a drop hides the frame. The drop's data goes to the delegate, whose answer
 * decides whether the event is accepted. The frame is an overlay widget, a sibling of the content.
 */
#include "app/TransparentDraggedWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace velno {

namespace {

constexpr qreal dropFrameWidth = 2.5;

// Drawn above the content; lets every mouse event through.
class DropHighlight : public QWidget
{
public:
    explicit DropHighlight(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, since a child made before its window is shown would otherwise appear
        // with it.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The active group's colour, because the window is often inactive while the drag comes
        // from another program.
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
        pen.setWidthF(dropFrameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A pen is centred on its path, so half of it would fall outside and be clipped. With 1.25
        // on each side, a 100 by 50 area gets its path from (1.25, 1.25) to (98.75, 48.75).
        const qreal inset = dropFrameWidth / 2;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
};

} // namespace

TransparentDraggedWindow::TransparentDraggedWindow(QWidget* parent)
    : QMainWindow(parent)
    , myDropHighlight(new DropHighlight(this))
{ }

void TransparentDraggedWindow::registerForDraggedTypes(const QStringList& types)
{
    myDraggedTypes = types;
    // An empty list turns drops off altogether.
    setAcceptDrops(!types.isEmpty());
}

bool TransparentDraggedWindow::isDropHighlightShown() const
{
    return myDropHighlight->isVisible();
}

bool TransparentDraggedWindow::carriesRegisteredType(const QMimeData* data) const
{
    return data && std::any_of(myDraggedTypes.cbegin(), myDraggedTypes.cend(), [data](const QString& type) {
        return data->hasFormat(type);
    });
}

void TransparentDraggedWindow::showDropHighlight(bool shown)
{
    if (shown) {
        const QWidget* content = centralWidget();
        // The content and the overlay have the same parent, so the geometry can be taken over as
        // it is.
        myDropHighlight->setGeometry(content ? content->geometry() : rect());
        // Raised each time, because a central widget set after construction would lie above the
        // overlay.
        myDropHighlight->raise();
    }
    myDropHighlight->setVisible(shown);
}

bool TransparentDraggedWindow::acceptAsCopy(QDragMoveEvent* event) const
{
    if (!carriesRegisteredType(event->mimeData())) {
        event->ignore();
        return false;
    }
    // Copy: the file manager must never take a drop here for a move.
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        // A source that offers no copy is still accepted, with the action it proposes.
        event->acceptProposedAction();
    }
    return true;
}

void TransparentDraggedWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptAsCopy(event)) {
        showDropHighlight(true);
    }
}

void TransparentDraggedWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // The returned value is not needed: the answer is already set on the event.
    acceptAsCopy(event);
}

void TransparentDraggedWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropHighlight(false);
    event->accept();
}

void TransparentDraggedWindow::dropEvent(QDropEvent* event)
{
    // A drop sends no leave event, so the frame is hidden here, before the delegate starts its
    // work.
    showDropHighlight(false);
    const bool taken = carriesRegisteredType(event->mimeData()) && myDelegate
        && myDelegate->performDragToWindowOperation(event->mimeData());
    if (taken) {
        if (event->possibleActions() & Qt::CopyAction) {
            event->setDropAction(Qt::CopyAction);
        }
        event->accept();
    } else {
        event->ignore();
    }
}

void TransparentDraggedWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (myDropHighlight->isVisible()) {
        // Showing it again measures the content anew, so the frame follows a resize during a drag.
        showDropHighlight(true);
    }
}

} // namespace velno
