/*
 * Turns one request into a single call on the renamer, chosen by the request's method, and hands
 * that call's result back unchanged.
 */
#include "app/MethodRequest.h"

#include "engine/FilesRenamer.h"
#include "model/PathPairState.h"

namespace velno {

int makeNewNames(FilesRenamer& renamer, const MethodRequest& request)
{
    const MethodRequest& r = request;
    switch (r.method) {
    case MethodTag::FindAndReplace:
        // Both searches take the same arguments in the same order; the flag decides how the find
        // text is read.
        if (r.regularExpression) {
            return renamer.regularExpressionFindString(
                r.find, r.replacement, r.caseInsensitive, r.replacingAllFound, r.preservingExtension);
        }
        return renamer.findString(
            r.find, r.replacement, r.caseInsensitive, r.replacingAllFound, r.preservingExtension);
    case MethodTag::SequentialNumber:
        return renamer.sequentialNumberWithPrefix(
            r.prefix, r.suffix, r.extension, r.firstNumber, r.stepValue, r.leastFigures, r.sameFigures);
    case MethodTag::UpperCase:
        return renamer.changeCharactersToUppercasesWithExtensionPreserved(r.preservingExtension);
    case MethodTag::LowerCase:
        return renamer.changeCharactersToLowercasesWithExtensionPreserved(r.preservingExtension);
    case MethodTag::Capitalized:
        return renamer.changeCharactersCapitalizedWithExtensionPreserved(r.preservingExtension);
    case MethodTag::AddAtBeginning:
        return renamer.addStringAtBegging(r.text);
    case MethodTag::AddAtEnd:
        return renamer.addStringAtEnd(r.text);
    case MethodTag::AddBeforeExtension:
        return renamer.addStringBeforeExtension(r.text);
    case MethodTag::RemoveFromBeginning:
    case MethodTag::RemoveFromEnd:
    case MethodTag::RemoveAtRange:
        // The three removals share one call that is not told the tag, so count and fromIndex must
        // already say which end or range is meant.
        return renamer.removeCharacters(r.count, r.fromIndex, r.preservingExtension);
    case MethodTag::AddExtension:
        return renamer.addExtension(r.text);
    case MethodTag::ChangeExtension:
        return renamer.changeExtension(r.text);
    case MethodTag::RemoveExtension:
        return renamer.removeExtension();
    case MethodTag::Template:
        return renamer.nameFromTemplate(r.pattern, r.firstNumber, r.stepValue, r.preservingExtension);
    }
    // Reached when the method matches none of the cases; the renamer is then not called. Leaving
    // out a default label lets compilers warn about an enumerator without a case.
    return PPS_NO_NAME;
}

} // namespace velno
