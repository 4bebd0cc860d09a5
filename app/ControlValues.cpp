#include "app/ControlValues.h"

#include <QAbstractButton>
#include <QCheckBox>

#include <limits>

namespace velno {

int intValueOf(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - u'0'));
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int stateOf(const QAbstractButton* button)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        return box->checkState() == Qt::Checked ? 1 : 0;
    }
    return button->isChecked() ? 1 : 0;
}

void setStateOf(QAbstractButton* button, int state)
{
    // Turning off the checked button of an exclusive pair leaves it checked,
    // so exactly one of such a pair stays on whatever is restored.
    button->setChecked(state == 1);
}

} // namespace velno
