/*
 * Checks the helpers that read a number from a text and that read or set the on/off state of a
 * button as 1 or 0.
 */
#include "app/ControlValues.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace velno::test {
namespace {

TEST(ControlValuesTest, IntValueIsTheNumberAtTheStartOfTheText)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Reading stops at the first character that does not fit: "4.9" is cut to 4, and the space in
    // "- 5" parts the sign from its digit, giving 0. Numbers outside int stop at its limits.
    const Case cases[] = {
        { "12", 12 },
        { "  -7 apples", -7 },
        { "+3", 3 },
        { "4.9", 4 },
        { "", 0 },
        { "abc", 0 },
        { "- 5", 0 },
        { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(intValueOf(QString::fromUtf8(testCase.text)), testCase.value);
    }
}

TEST(ControlValuesTest, StateIsOneOnlyWhenOnAndAPairKeepsOneOn)
{
    QCheckBox box;
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(stateOf(&box), 0);
    setStateOf(&box, 2);
    EXPECT_EQ(stateOf(&box), 0);
    setStateOf(&box, 1);
    EXPECT_EQ(stateOf(&box), 1);

    QWidget pair;
    auto* first = new QRadioButton(&pair);
    auto* second = new QRadioButton(&pair);
    setStateOf(first, 1);
    // Radio buttons with one parent exclude each other, and Qt refuses to uncheck the checked one,
    // so the sum stays 1.
    setStateOf(first, 0);
    setStateOf(second, 0);
    EXPECT_EQ(stateOf(first) + stateOf(second), 1);
    setStateOf(second, 1);
    EXPECT_EQ(stateOf(first), 0);
}

} // namespace
} // namespace velno::test
