// The recipe file reader on any bytes: it never crashes, a refusal names the
// file, a recipe it reads can run, and what it read, written out again,
// reads back the same and is written the same.
//
// Input: the file's content.
#include "fuzz/FuzzSupport.h"

#include "engine/RecipeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velno;
    const QString fileName = QStringLiteral("fuzzed.json");
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const RecipeRead read = recipeFromJson(content, fileName);
    if (const RecipeFileError* error = std::get_if<RecipeFileError>(&read)) {
        VELNO_FUZZ_CHECK(error->message.startsWith(fileName + QStringLiteral(": ")));
        return 0;
    }
    const Recipe& recipe = std::get<Recipe>(read);
    VELNO_FUZZ_CHECK(!recipe.argumentError());
    const QByteArray written = recipeToJson(recipe);
    const RecipeRead again = recipeFromJson(written, fileName);
    VELNO_FUZZ_CHECK(std::holds_alternative<Recipe>(again));
    VELNO_FUZZ_CHECK(std::get<Recipe>(again) == recipe);
    VELNO_FUZZ_CHECK(recipeToJson(std::get<Recipe>(again)) == written);
    return 0;
}
