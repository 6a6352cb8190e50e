// Every code-type name made by an automation command and saved in every file output (Save Output),
// each file read back by its own reader: Ghostscript for the PostScript outputs and the PDF,
// pdftoppm for the PDF's picture, tiffinfo and ImageMagick for the TIFF and the BMPs, libemf2svg
// for the metafile; the symbol decoded by zxing-cpp where the type has a reader. The ink must lie
// inside the box the file declares, the PDF page, the pictures and the metafile's frame must be
// that box, and a code made right after another type's must give the same files as the code made
// alone.
//
// The files that do not pass yet are listed in kKnownToFail: a listed file that passes fails the
// test, so that the list only ever shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/commandstring.h"
#include "frame/ddeserver.h"
#include "output/saveoutput.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/code_type_samples.h"
#include "tests/support/decode.h"
#include "tests/support/fixture.h"
#include "tests/support/png_raster.h"

#ifdef VINTREL_HAVE_EMF2SVG
#include <emf2svg.h>
#endif

// libemf2svg keeps a few bytes of its own for good; the automation keeps the last data key's text
// until the next one, which a test's end leaves behind.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libemf2svg\nleak:ApplyDataKey\n";
}

namespace {

namespace fs = std::filesystem;

// How a file output is read back.
enum FileReader { kPostScript, kPdf, kImage, kMetafile, kText };

struct FileOutput {
    const char *name; // the saved key's value, or the Format menu's BMP
    int bmpKind;      // the BMP output kind, 0 for the saved key
    FileReader reader;
    bool decoded; // the picture is decoded (the other PostScript outputs draw the same body)
    bool again;   // made again after another type's code (one output of each writer)
};

const FileOutput kOutputs[] = {
    {"eps1.1PC", 0, kPostScript, false, false},
    {"epsPC", 0, kPostScript, false, false},
    {"eps3PC", 0, kPostScript, false, false},
    {"eps5PC", 0, kPostScript, true, true},
    {"eps1.1", 0, kPostScript, false, false},
    {"eps", 0, kPostScript, false, false},
    {"eps3", 0, kPostScript, false, false},
    {"eps5", 0, kPostScript, true, true},
    {"ps", 0, kPostScript, false, false},
    {"pjl", 0, kPostScript, false, false},
    {"pdf", 0, kPdf, true, true},
    {"tiff", 0, kImage, true, true},
    {"bmp600", kOutputBmp600, kImage, true, false},
    {"bmp72", kOutputBmp72, kImage, false, true},
    {"pictfile", 0, kMetafile, false, true},
    {"textfile", 0, kText, false, false},
    {"textfileascii", 0, kText, false, true},
};

// The names beyond the first of an entry of the name table: each is made with its entry's sample.
const std::pair<const char *, const char *> kOtherNames[] = {
    {"GS1 13", "EAN 13"}, {"GS1 8", "EAN 8"},  {"GS1 14", "ITF 14"},          {"GS1 128", "EAN 128"},
    {"UPC 12", "UPC A"},  {"GS1 12", "UPC A"}, {"UPCA-UPC12-UCC12", "UPC A"},
};

// Samples that automation pads to the type's digits are given whole.
const std::map<std::string, std::string> kWholeSamples = {
    {"ISSN -OCRB", "031784700"},
    {"ISSN -NoText", "031784700"},
    {"ISSN -OCRA", "031784700"},
    {"ISSN Text Below Addon", "031784700"},
    {"SICK", "0001234"},
    {"Laetus", "0001234"},
    {"Laetus Standard", "0001234"},
};

// "name/output/check" of the files that do not pass yet. Checks: "read" (the reader takes the
// file), "ink" (ink inside the declared box), "size" (PDF page, picture or frame the box's size),
// "decode", "again" (the same file after another type's code).
const std::set<std::string> kKnownToFail = {
#include "known_to_fail.inc"
};

struct SweepCase {
    std::string name;
    TypeCase sample;
};

std::vector<SweepCase> SweepCases() {
    std::vector<SweepCase> cases;
    for (size_t i = 0; i < kTypeCaseCount; i++)
        cases.push_back({kTypeCases[i].name, kTypeCases[i]});
    for (const auto &[name, entry] : kOtherNames)
        for (size_t i = 0; i < kTypeCaseCount; i++)
            if (std::string(kTypeCases[i].name) == entry) cases.push_back({name, kTypeCases[i]});
    return cases;
}

std::string RunTool(const std::string &command) {
    std::string out;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return status == 0 ? out : "FAILED " + out;
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool ok = false;
};

// The first "key x0 y0 x1 y1" in the text.
Box FindBox(const std::string &text, const std::string &key) {
    Box b;
    const size_t at = text.find(key);
    if (at == std::string::npos) return b;
    std::istringstream in(text.substr(at + key.size(), 200));
    in >> b.x0 >> b.y0 >> b.x1 >> b.y1;
    b.ok = !in.fail();
    return b;
}

// The PDF's media box, "[x0 y0 x1 y1]".
Box FindMediaBox(const std::string &text) {
    Box b;
    const size_t at = text.find("/MediaBox");
    if (at == std::string::npos) return b;
    const size_t open = text.find('[', at);
    if (open == std::string::npos) return b;
    std::istringstream in(text.substr(open + 1, 200));
    in >> b.x0 >> b.y0 >> b.x1 >> b.y1;
    b.ok = !in.fail();
    return b;
}

// The ink of PostScript files as Ghostscript's bounding-box device measures it, each page drawn
// on a large page moved so that ink left of or below the origin is measured too. All files in one
// run; when that run fails, each file alone, so that the failing one is named.
std::vector<Box> MeasureInk(const std::vector<std::string> &paths, std::vector<std::string> *errors) {
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox -dDEVICEWIDTHPOINTS=4000 "
                           "-dDEVICEHEIGHTPOINTS=4000 -dFIXEDMEDIA -c '<< /BeginPage { pop 1000 1000 translate } "
                           ">> setpagedevice' -f";
    auto measure = [&](const std::vector<std::string> &files, std::string *error) {
        std::string command = gs;
        for (const std::string &f : files)
            command += " '" + f + "'";
        const std::string out = RunTool(command);
        std::vector<Box> boxes;
        if (out.rfind("FAILED", 0) == 0 || out.find("Error") != std::string::npos) *error = out.substr(0, 300);
        for (size_t at = out.find("%%HiResBoundingBox:"); at != std::string::npos;
             at = out.find("%%HiResBoundingBox:", at + 1)) {
            Box b = FindBox(out.substr(at), "%%HiResBoundingBox:");
            b.x0 -= 1000, b.x1 -= 1000, b.y0 -= 1000, b.y1 -= 1000;
            boxes.push_back(b);
        }
        return boxes;
    };
    std::string error;
    std::vector<Box> boxes = measure(paths, &error);
    errors->assign(paths.size(), "");
    if (error.empty() && boxes.size() == paths.size()) return boxes;
    boxes.assign(paths.size(), Box{});
    for (size_t i = 0; i < paths.size(); i++) {
        const std::vector<Box> one = measure({paths[i]}, &(*errors)[i]);
        if (one.size() == 1) boxes[i] = one[0];
    }
    return boxes;
}

bool Inside(const Box &ink, const Box &box) {
    constexpr double kSlack = 0.5;
    return ink.x0 >= box.x0 - kSlack && ink.y0 >= box.y0 - kSlack && ink.x1 <= box.x1 + kSlack &&
           ink.y1 <= box.y1 + kSlack;
}

std::string Describe(const Box &b) {
    char text[120];
    std::snprintf(text, sizeof text, "[%.2f %.2f %.2f %.2f]", b.x0, b.y0, b.x1, b.y1);
    return text;
}

class SweepTest : public VintrelTest, public ::testing::WithParamInterface<SweepCase> {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        StartUpValues();
    }

    // The program's start-up size and bar height (the code settings file's defaults), and a
    // pinned date for the headers.
    static void StartUpValues() {
        PinExportDate();
        gMagnification = 100;
        gBarHeight = gBarHeightEntered = 22.85;
    }

    // The one file a command wrote into a fresh folder ("" when it wrote none or several).
    std::string Make(const std::string &name, const TypeCase &sample, const FileOutput &output) {
        const std::string folder = TempDir() + "/f" + std::to_string(++runs_) + "/";
        fs::create_directories(folder);
        auto found = kWholeSamples.find(sample.name);
        std::string data = found != kWholeSamples.end() ? found->second : sample.data;
        if (sample.second[0]) data += std::string("|") + sample.second;
        std::string text = "type:\"" + name + "\",data:\"" + data + "\",saveto:\"" + folder + "\"";
        if (output.bmpKind) {
            gOutputKind = output.bmpKind;
            gOutputToFile = kToFile;
        } else {
            text += std::string(",saved:\"") + output.name + "\"";
        }
        std::snprintf(gDdeCommand, sizeof gDdeCommand, "%s", text.c_str());
        RunDdeCommand(gDdeCommand, 1);
        std::vector<std::string> files;
        for (const auto &entry : fs::directory_iterator(folder))
            files.push_back(entry.path().string());
        if (files.size() == 1) Keep(name, output, files[0]);
        return files.size() == 1 ? files[0] : "";
    }

    // With VINTREL_SWEEP_KEEP set to a folder, the first file of each type and output is copied
    // there as TYPE/OUTPUT.EXT, to compare the files of two builds byte for byte.
    static void Keep(const std::string &name, const FileOutput &output, const std::string &path) {
        const char *keep = std::getenv("VINTREL_SWEEP_KEEP");
        if (!keep || !*keep) return;
        std::string folder;
        for (char ch : name)
            folder += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        const fs::path to = fs::path(keep) / folder / (std::string(output.name) + fs::path(path).extension().string());
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        if (!fs::exists(to, error)) fs::copy_file(path, to, error);
    }

    // Records the result of one check: a failure unless listed, a listed check that passes fails.
    void Check(const std::string &output, const std::string &check, bool passed, const std::string &detail) {
        const std::string key = GetParam().name + "/" + output + "/" + check;
        const bool listed = kKnownToFail.count(key) > 0;
        if (passed && listed) ADD_FAILURE() << key << " passes now: take it off the known-to-fail list";
        if (!passed && !listed) ADD_FAILURE() << key << " fails: " << detail;
    }

    // The picture of the file decoded, "" when nothing was read.
    std::string DecodePicture(const std::string &png) {
        const Raster raster = ReadPngRaster(png);
        const DecodedSymbol d = DecodeRaster(raster, GetParam().sample.format);
        return d.ok ? d.text : "";
    }

    // GS1 element strings are compared without the brackets a reader may show around the AIs.
    bool Decodes(std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '(' || ch == ')'; }),
                   text.end());
        const TypeCase &s = GetParam().sample;
        return s.match == kExact ? text == s.expected : text.find(s.expected) != std::string::npos;
    }

    void ReadBack(const FileOutput &output, const std::string &path, const Box &epsBox) {
        const std::string png = TempDir() + "/picture.png";
        const bool decode = output.decoded && GetParam().sample.reader != kNoReader;
        switch (output.reader) {
        case kPostScript: {
            const Box ink = ink_[output.name];
            const std::string &error = inkError_[output.name];
            Check(output.name, "read", error.empty() && ink.ok, error);
            const Box box = FindBox(ReadFileBytes(path), "%%BoundingBox:");
            if (ink.ok && box.ok)
                Check(output.name, "ink", Inside(ink, box), "ink " + Describe(ink) + " box " + Describe(box));
            if (decode) {
                const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r300 "
                                       "-sOutputFile='" +
                                       png + "' '" + path + "'";
                const std::string out = RunTool(gs);
                Check(output.name, "decode", Decodes(DecodePicture(png)), out.substr(0, 200));
            }
            break;
        }
        case kPdf: {
            const std::string info = RunTool("pdfinfo '" + path + "'");
            Check(output.name, "read", info.rfind("FAILED", 0) != 0, info.substr(0, 300));
            const Box page = FindMediaBox(ReadFileBytes(path));
            if (page.ok && epsBox.ok) {
                const bool same = std::fabs((page.x1 - page.x0) - (epsBox.x1 - epsBox.x0)) <= 0.5 &&
                                  std::fabs((page.y1 - page.y0) - (epsBox.y1 - epsBox.y0)) <= 0.5;
                Check(output.name, "size", same, "page " + Describe(page) + " box " + Describe(epsBox));
            }
            if (decode) {
                const std::string base = TempDir() + "/pdfpage";
                const std::string out = RunTool("pdftoppm -r 300 -gray -png -singlefile '" + path + "' '" + base + "'");
                Check(output.name, "decode", Decodes(DecodePicture(base + ".png")), out.substr(0, 200));
            }
            break;
        }
        case kImage: {
            const bool tiff = std::string(output.name) == "tiff";
            if (tiff) {
                const std::string info = RunTool("tiffinfo '" + path + "'");
                Check(output.name, "read", info.rfind("FAILED", 0) != 0, info.substr(0, 300));
            }
            const std::string out = RunTool("convert '" + path + "' -colorspace Gray 'PNG8:" + png + "'");
            if (!tiff) Check(output.name, "read", out.rfind("FAILED", 0) != 0, out.substr(0, 300));
            const Raster raster = ReadPngRaster(png);
            const double dpi = std::string(output.name) == "bmp72" ? 72 : 600;
            if (raster.width > 0 && epsBox.ok) {
                const double w = raster.width * 72 / dpi, h = raster.height * 72 / dpi;
                const double slack = 0.5 + 72 / dpi;
                const bool same =
                    std::fabs(w - (epsBox.x1 - epsBox.x0)) <= slack && std::fabs(h - (epsBox.y1 - epsBox.y0)) <= slack;
                char detail[160];
                std::snprintf(detail, sizeof detail, "picture %.2f x %.2f pt, box %s", w, h, Describe(epsBox).c_str());
                Check(output.name, "size", same, detail);
            }
            if (decode) Check(output.name, "decode", Decodes(DecodePicture(png)), "");
            break;
        }
        case kMetafile: {
            const std::string bytes = ReadFileBytes(path);
            // The frame of the header (hundredths of a millimetre, little-endian), by which a
            // reader sizes and places the picture: the box.
            if (bytes.size() >= 40 && epsBox.ok) {
                auto field = [&bytes](size_t at) {
                    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
                    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
                };
                const double w = (field(32) - field(24)) * 72 / 2540.0, h = (field(36) - field(28)) * 72 / 2540.0;
                const bool same =
                    std::fabs(w - (epsBox.x1 - epsBox.x0)) <= 0.5 && std::fabs(h - (epsBox.y1 - epsBox.y0)) <= 0.5;
                char detail[160];
                std::snprintf(detail, sizeof detail, "frame %.2f x %.2f pt, box %s", w, h, Describe(epsBox).c_str());
                Check(output.name, "size", same, detail);
            }
#ifdef VINTREL_HAVE_EMF2SVG
            generatorOptions options{};
            options.nameSpace = const_cast<char *>("svg");
            options.svgDelimiter = true;
            options.imgWidth = 0;
            options.imgHeight = 0;
            char *svg = nullptr;
            size_t length = 0;
            const bool read = emf2svg(const_cast<char *>(bytes.data()), bytes.size(), &svg, &length, &options) && svg;
            free(svg);
            Check(output.name, "read", read, "libemf2svg refused it");
#endif
            break;
        }
        case kText:
            Check(output.name, "read", fs::file_size(path) > 0, "empty");
            break;
        }
    }

    int runs_ = 0;
    std::map<std::string, Box> ink_;
    std::map<std::string, std::string> inkError_;
};

TEST_P(SweepTest, EveryFileOutput) {
    const SweepCase &c = GetParam();
    std::map<std::string, std::string> alone, paths;
    std::vector<std::string> postScript, postScriptNames;
    for (const FileOutput &output : kOutputs) {
        const std::string path = Make(c.name, c.sample, output);
        Check(output.name, "made", !path.empty(), "no file, or more than one");
        if (path.empty()) continue;
        paths[output.name] = path;
        alone[output.name] = ReadFileBytes(path);
        if (output.reader == kPostScript) {
            postScript.push_back(path);
            postScriptNames.push_back(output.name);
        }
    }
    std::vector<std::string> errors;
    const std::vector<Box> inks = MeasureInk(postScript, &errors);
    for (size_t i = 0; i < postScript.size(); i++) {
        ink_[postScriptNames[i]] = inks[i];
        inkError_[postScriptNames[i]] = errors[i];
    }
    const Box epsBox = alone.count("eps5") ? FindBox(alone["eps5"], "%%BoundingBox:") : Box{};
    for (const FileOutput &output : kOutputs)
        if (paths.count(output.name)) ReadBack(output, paths[output.name], epsBox);

    // The same code made again right after another type's code (the sample before it, in every
    // output) gives the same files.
    const std::vector<SweepCase> all = SweepCases();
    size_t index = 0;
    while (index < all.size() && all[index].name != c.name)
        index++;
    const SweepCase &before = all[(index + all.size() - 1) % all.size()];
    ResetAllGlobals();
    StartUpValues();
    for (const FileOutput &output : kOutputs) {
        if (!output.again || alone.count(output.name) == 0) continue;
        Make(before.name, before.sample, output);
        const std::string path = Make(c.name, c.sample, output);
        Check(output.name, "again", !path.empty() && ReadFileBytes(path) == alone[output.name],
              "differs after " + before.name);
    }
}

std::string CaseName(const ::testing::TestParamInfo<SweepCase> &info) {
    std::string name;
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(CodeTypes, SweepTest, ::testing::ValuesIn(SweepCases()), CaseName);

} // namespace
