// Test support: fontconfig pointed at a configuration that lists no fonts, for as long as the object lives.
#pragma once

#include <stdlib.h>

#include <string>

#include "support/files.h"
#include "support/temp_folder.h"

namespace hc::test {

// Sets FONTCONFIG_FILE to an empty configuration and puts the old value
// back when it goes. Fontconfig reads the variable when it starts, so only
// a text renderer made meanwhile finds no fonts.
class WithoutFonts {
public:
    WithoutFonts() : folder_("hc-no-fonts") {
        const std::filesystem::path conf = folder_ / "fonts.conf";
        writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
        const char* old = getenv("FONTCONFIG_FILE");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    ~WithoutFonts() {
        if (hadOld_) setenv("FONTCONFIG_FILE", old_.c_str(), 1);
        else unsetenv("FONTCONFIG_FILE");
    }
    WithoutFonts(const WithoutFonts&) = delete;
    WithoutFonts& operator=(const WithoutFonts&) = delete;

private:
    TempFolder folder_;
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace hc::test
