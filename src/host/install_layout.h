// Where an installed torvane finds its data: ./x install puts the binary into PREFIX/bin and the translation
// catalogues into PREFIX/share/torvane/i18n; a binary run from the build tree reads them from the sources.
#pragma once

namespace torvane::host {

// Points the suite's catalogues at PREFIX/share/torvane/i18n when the running binary has one beside it.
void UseInstalledData();

}  // namespace torvane::host
