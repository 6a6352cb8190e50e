// What the benchmarks share to read back the files they timed, with readers nobody here wrote:
// EPS and PDF rendered by Ghostscript, TIFF and BMP made PNG by ImageMagick, EMF made SVG by
// libemf2svg's emf2svg-conv and PNG by rsvg-convert; then zbarimg, and zxing-cpp (the tools'
// decode-image) where zbarimg reads nothing (it has no Data Matrix).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef VINTREL_DECODE_IMAGE
#define VINTREL_DECODE_IMAGE "decode-image"
#endif

namespace readback {

// The text quoted for the shell: any character, a quote too, stays part of the one word.
inline std::string Quoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a command prints, without its trailing line ends.
inline std::string Output(const std::string &command) {
    std::string text;
    if (FILE *p = popen(command.c_str(), "r")) {
        char line[4096];
        while (fgets(line, sizeof line, p))
            text += line;
        pclose(p);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

inline bool HasProgram(const char *name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The symbols read in a PNG image: zbarimg's texts, else zxing-cpp's ("Format:text" lines).
inline std::string DecodePng(const std::string &image) {
    std::string text = Output("zbarimg -q --raw " + Quoted(image) + " 2>/dev/null");
    if (text.empty()) text = Output(Quoted(VINTREL_DECODE_IMAGE) + " " + Quoted(image) + " 2>/dev/null");
    return text;
}

// What the oracles read in the file; "" when nothing, or when the file cannot be made a picture.
// EPS and PDF at 300 dpi (the first page), EMF at 1,200 pixels wide.
inline std::string Decode(const std::string &path) {
    std::string extension = std::filesystem::path(path).extension();
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return DecodePng(path);
    const std::string image = path + ".read.png";
    std::string make;
    if (extension == ".eps" || extension == ".pdf" || extension == ".ps") {
        make = "gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -dFirstPage=1 -dLastPage=1 -sDEVICE=pnggray -r300 "
               "-sOutputFile=" +
               Quoted(image) + " " + Quoted(path);
    } else if (extension == ".emf") {
        const std::string svg = path + ".read.svg";
        make = "emf2svg-conv -i " + Quoted(path) + " -o " + Quoted(svg) + " && rsvg-convert -w 1200 -b white " +
               Quoted(svg) + " -o " + Quoted(image) + "; status=$?; rm -f " + Quoted(svg) + "; exit $status";
        make = "sh -c " + Quoted(make);
    } else {
        make = "convert " + Quoted(path) + " -flatten " + Quoted("png:" + image);
    }
    if (std::system((make + " >/dev/null 2>&1").c_str()) != 0) {
        std::remove(image.c_str());
        return "";
    }
    const std::string text = DecodePng(image);
    std::remove(image.c_str());
    return text;
}

// True when the reading holds the expected text (zxing-cpp's lines carry their format first).
inline bool Reads(const std::string &reading, const std::string &expected) {
    return !expected.empty() && reading.find(expected) != std::string::npos;
}

} // namespace readback
