#include "app/RunProgress.h"

#include <QProgressBar>

#include <algorithm>

namespace velno {

namespace {

// How much of the bar VALUE fills, in pixels: with the text it may show,
// what a repaint would change.
int filledLengthOf(const QProgressBar* bar, int value)
{
    const qint64 span = qint64(bar->maximum()) - bar->minimum();
    const int length = bar->orientation() == Qt::Horizontal ? bar->width() : bar->height();
    const qint64 done
        = std::clamp(qint64(value), qint64(bar->minimum()), qint64(bar->maximum())) - bar->minimum();
    return span > 0 ? int(done * length / span) : 0;
}

} // namespace

RunProgress::RunProgress(QProgressBar* bar)
    : myBar(bar)
{ }

void RunProgress::start(int rows)
{
    // A range of 0 to 0 would make the bar a busy indicator; an empty list
    // leaves it empty instead.
    myBar->setRange(0, std::max(rows, 1));
    myBar->setValue(0);
    myBar->show();
    drawIfChanged();
}

void RunProgress::step()
{
    // Whoever set the bar since (a new run, a cleared list) set where the
    // count goes on from.
    if (myBar->value() != myIProgressValueShown) {
        myIProgressSteps = myBar->value();
        myIProgressValueShown = myIProgressSteps;
    }
    ++myIProgressSteps;
    if (myBar->isTextVisible() || filledLengthOf(myBar, myIProgressSteps) != myIDrawnProgress) {
        showAllSteps();
    }
}

void RunProgress::showAllSteps()
{
    // A bar set by someone else since has no steps of ours to show.
    if (myBar->value() == myIProgressValueShown && myIProgressSteps != myIProgressValueShown) {
        myBar->setValue(myIProgressSteps);
        myIProgressValueShown = myBar->value();
        drawIfChanged();
    }
}

void RunProgress::reset()
{
    myBar->setValue(0);
    myBar->hide();
}

void RunProgress::drawIfChanged()
{
    const int filled = filledLengthOf(myBar, myBar->value());
    const QString text = myBar->isTextVisible() ? myBar->text() : QString();
    if (filled != myIDrawnProgress || text != myStrDrawnProgress) {
        myIDrawnProgress = filled;
        myStrDrawnProgress = text;
        myBar->repaint();
    }
}

} // namespace velno
