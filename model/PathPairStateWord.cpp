/*
 * Turns a state number into display text with a single switch.
 */
#include "model/PathPairStateWord.h"

#include "model/PathPairState.h"

namespace velno {

using namespace Qt::StringLiterals;

QString pathPairStateWord(int state)
{
    switch (state) {
    case PPS_VALID:
        return u"valid"_s;
    case PPS_NO_NAME:
        return u"no name"_s;
    case PPS_CASE_ONLY:
        return u"case only"_s;
    case PPS_UNCHANGED:
        return u"unchanged"_s;
    case PPS_EXIST:
        return u"exists"_s;
    case PPS_LONG:
        return u"too long"_s;
    case PPS_DOT_BEGINNING:
        return u"leading dot"_s;
    case PPS_INVALID_REGEXP:
        return u"invalid regex"_s;
    case PPS_INVALID_CHARACTER:
        return u"invalid character"_s;
    case PPS_DUPLICATE:
        return u"duplicate"_s;
    case PPS_MISSING_VALUE:
        return u"no value"_s;
    }
    // The switch runs over an int, so compilers do not warn about a PathPairState without a case;
    // its number is printed instead, 11 giving "state 11".
    return u"state "_s + QString::number(state);
}

} // namespace velno
