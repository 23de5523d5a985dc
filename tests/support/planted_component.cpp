// A library planted in the component folder by someone else: its start-up
// code writes a marker file (VORNIK_PLANTED_MARKER) the moment it is loaded.

#include <cstdio>
#include <cstdlib>

namespace {
struct Marker
{
    Marker()
    {
        if (const char *path = std::getenv("VORNIK_PLANTED_MARKER"))
            if (std::FILE *f = std::fopen(path, "w")) {
                std::fputs("planted code ran\n", f);
                std::fclose(f);
            }
    }
} marker;
} // namespace

extern "C" __attribute__((visibility("default"))) int vornik_skin_interface()
{
    return 1;
}
