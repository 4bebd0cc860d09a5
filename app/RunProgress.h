#pragma once

#include <QString>

class QProgressBar;

namespace velno {

// The progress bar of a rename run. A run holds the event loop until it ends,
// so the bar is drawn from here as the steps come in, and only when its
// drawing would change: QProgressBar::setValue costs about a microsecond even
// when it draws nothing (it builds a style option to decide whether to), some
// 3 % of a rename.
class RunProgress
{
public:
    explicit RunProgress(QProgressBar* bar);

    // A new run of ROWS steps: the bar empty, its range the count.
    void start(int rows);
    // One step of the run done.
    void step();
    // Gives the bar the steps counted since it was last set.
    void showAllSteps();
    // An empty bar, as after a cleared list; hidden, since an empty bar
    // looks like a text field.
    void reset();

private:
    void drawIfChanged();

    QProgressBar* myBar;
    // The bar as it was last drawn: filled length and text.
    int myIDrawnProgress = -1;
    QString myStrDrawnProgress;
    // The run's steps, ahead of the bar's value between redraws, and the
    // value last given to the bar from here.
    int myIProgressSteps = 0;
    int myIProgressValueShown = -1;
};

} // namespace velno
