/*
 * Sends hand-made drag events straight to a window and checks whether each is accepted, whether
 * the drop highlight shows and whether the delegate is asked to act. A Drag plays the pointer
 * carrying data of one type, and the fixture holds the shown window with a delegate that counts
 * its calls. The delegate takes part only at the drop, so a test that wants the drop accepted has
 * to set it first.
 */
#include "app/TransparentDraggedWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

class RecordingDelegate : public DragToWindowDelegate
{
public:
    int drops = 0;
    bool performDragToWindowOperation(const QMimeData*) override
    {
        ++drops;
        return true;
    }
};

// The events hold only a pointer to data, so the Drag must live as long as the events it sends.
// sendEvent() returns after the window has handled the event, which is why isAccepted() can be
// read at once.
struct Drag
{
    explicit Drag(const QString& type) { data.setData(type, "file:///tmp/x\r\n"); }
    QMimeData data;
    const QPoint where { 50, 80 };
    bool enter(QWidget* window)
    {
        QDragEnterEvent event(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
    bool move(QWidget* window)
    {
        QDragMoveEvent event(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
    void leave(QWidget* window)
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(window, &event);
    }
    bool drop(QWidget* window)
    {
        QDropEvent event(
            QPointF(where), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
};

class TransparentDraggedWindowTest : public ::testing::Test
{
protected:
    TransparentDraggedWindowTest()
    {
        window.setCentralWidget(new QWidget);
        window.resize(400, 300);
        window.registerForDraggedTypes({ QStringLiteral("text/uri-list") });
        window.show();
    }
    TransparentDraggedWindow window;
    RecordingDelegate delegate;
};

TEST_F(TransparentDraggedWindowTest, FrameShowsWhileAFileDragIsOverTheWindowAndGoesWhenItLeaves)
{
    window.setDelegate(&delegate);
    Drag drag(QStringLiteral("text/uri-list"));
    EXPECT_TRUE(drag.enter(&window));
    EXPECT_TRUE(window.isDropHighlightShown());
    const QWidget* frame = window.findChild<QWidget*>(QStringLiteral("dropHighlight"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), window.centralWidget()->geometry());
    // Drawn inside the content in the highlight colour; the middle stays clear.
    const QImage shown = window.grab().toImage();
    // One pixel in from the left edge and 40 down falls on the frame's left side, away from its
    // corners.
    const QPoint inside = window.centralWidget()->geometry().topLeft() + QPoint(1, 40);
    const QColor highlight = window.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(shown.pixelColor(inside).rgb(), highlight.rgb());
    EXPECT_NE(shown.pixelColor(window.centralWidget()->geometry().center()).rgb(), highlight.rgb());
    EXPECT_TRUE(drag.move(&window));
    drag.leave(&window);
    EXPECT_FALSE(window.isDropHighlightShown());
    // Leaving is no drop, so the delegate has not been called yet.
    EXPECT_EQ(delegate.drops, 0);

    EXPECT_TRUE(drag.enter(&window));
    EXPECT_TRUE(drag.drop(&window));
    EXPECT_FALSE(window.isDropHighlightShown());
    EXPECT_EQ(delegate.drops, 1);
}

TEST_F(TransparentDraggedWindowTest, OtherDragsAreNotOffered)
{
    window.setDelegate(&delegate);
    Drag drag(QStringLiteral("text/plain"));
    EXPECT_FALSE(drag.enter(&window));
    EXPECT_FALSE(window.isDropHighlightShown());
    // The drop is sent although the enter was refused, so the window has to turn the type down
    // here as well.
    EXPECT_FALSE(drag.drop(&window));
    EXPECT_EQ(delegate.drops, 0);
}

TEST_F(TransparentDraggedWindowTest, WithoutADelegateTheDropIsRefusedAndTheFrameStillGoes)
{
    Drag drag(QStringLiteral("text/uri-list"));
    // The enter depends on the type alone; only the drop fails for want of a delegate.
    EXPECT_TRUE(drag.enter(&window));
    EXPECT_FALSE(drag.drop(&window));
    EXPECT_FALSE(window.isDropHighlightShown());
}

} // namespace
} // namespace velno::test
