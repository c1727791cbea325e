// A template file, read and built the way `--check` builds every template: made at the
// origin, its values bound, then thrown away. The input is put in place of a template
// nobody else names, so each input is read afresh.
#include <string>
#include <vector>

#include "FuzzApp.h"
#include "host/data/DataCatalog.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = fuzzing::makeCheckApp();
    host::dataCatalog(*app).putTemplate("fuzz_input", std::string(fuzzing::asText(data, size)));
    host::SceneBuilder builder(*app);
    if (builder.makeTemplate("fuzz_input", {}, host::DataCatalog::templateFile("fuzz_input"), "root")) builder.bind();
    builder.discard();
    return 0;
}
