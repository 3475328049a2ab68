// Prints every subject of the catalogue as its id, a tab and its brief text, one line each, for
// the voice-over script.
#include "subject.h"

#include <cstdio>

int main()
{
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        const std::string id = plugin->id();
        const std::string brief = plugin->brief();
        // A tab or line break inside a field would shift every line after it.
        if ((id + brief).find_first_of("\t\r\n") != std::string::npos) {
            std::fprintf(stderr, "subjectbriefs: %s has a tab or line break in its id or brief\n", id.c_str());
            return 1;
        }
        std::printf("%s\t%s\n", id.c_str(), brief.c_str());
    }
    return 0;
}
