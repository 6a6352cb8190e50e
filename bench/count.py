#!/usr/bin/env python3
"""Instructions per symbol, ours against zint, counted by callgrind in the benchmark binaries.

Each benchmark keeps one symbol's work in an out-of-line routine (OursOnce / ZintOnce and the
like); callgrind counts the instructions of every call of those routines, and the count per
call does not depend on the machine's load the way the time does. Both sides of a pair run in
one process of the same binary.

    python3 bench/count.py [BUILD_DIR] [NAME_FILTER]

BUILD_DIR defaults to build-release (a Release build with the benchmarks); NAME_FILTER keeps the
rows whose name it matches (a regular expression searched in the name: " EPS", "EPS|PDF").
"""
import os
import re
import subprocess
import sys
import tempfile

# name, binary, our benchmark, zint's benchmark, our routine, zint's routine
PAIRS = [
    ("UPC-A", "linear1_bench", "BM_MakeBarcode/0", "BM_Zint/0", "OursOnce", "ZintOnce"),
    ("UPC-E", "linear1_bench", "BM_MakeBarcode/1", "BM_Zint/1", "OursOnce", "ZintOnce"),
    ("ISBN", "linear1_bench", "BM_MakeBarcode/2", "BM_Zint/2", "OursOnce", "ZintOnce"),
    ("ISSN", "linear1_bench", "BM_MakeBarcode/3", "BM_Zint/3", "OursOnce", "ZintOnce"),
    ("ITF-14", "linear1_bench", "BM_MakeBarcode/4", "BM_Zint/4", "OursOnce", "ZintOnce"),
    ("Code 128", "linear1_bench", "BM_MakeBarcode/5", "BM_Zint/5", "OursOnce", "ZintOnce"),
    ("GS1-128", "linear1_bench", "BM_MakeBarcode/6", "BM_Zint/6", "OursOnce", "ZintOnce"),
    ("Codablock F", "linear1_bench", "BM_MakeBarcode/7", "BM_Zint/7", "OursOnce", "ZintOnce"),
    ("Code 39", "linear2_bench", "BM_MakeBarcode/0", "BM_Zint/0", "OursOnce", "ZintOnce"),
    ("Code 93", "linear2_bench", "BM_MakeBarcode/1", "BM_Zint/1", "OursOnce", "ZintOnce"),
    ("Codabar", "linear2_bench", "BM_MakeBarcode/2", "BM_Zint/2", "OursOnce", "ZintOnce"),
    ("Telepen", "linear2_bench", "BM_MakeBarcode/3", "BM_Zint/3", "OursOnce", "ZintOnce"),
    ("MSI", "linear2_bench", "BM_MakeBarcode/4", "BM_Zint/4", "OursOnce", "ZintOnce"),
    ("Pharmacode", "linear2_bench", "BM_MakeBarcode/5", "BM_Zint/5", "OursOnce", "ZintOnce"),
    ("RM4SCC", "linear2_bench", "BM_MakeBarcode/6", "BM_Zint/6", "OursOnce", "ZintOnce"),
    ("EAN-13 + 5", "ean_bench", "BM_MakeBarcodeEan13", "BM_ZintEan13", "OursOnce", "ZintOnce"),
    ("DataBar Expanded", "databar_bench", "BM_ExpandedVintrel", "BM_ExpandedZint", "OursOnce", "ZintOnce"),
    ("DataBar + CC-A", "databar_bench", "BM_CcaCompositeVintrel", "BM_CcaCompositeZint", "OursOnce", "ZintOnce"),
    ("QR 28 bytes", "matrix_bench", "BM_QrOurs/0", "BM_QrZint/0", "QrOursOnce", "ZintOnce"),
    ("QR 392 bytes", "matrix_bench", "BM_QrOurs/1", "BM_QrZint/1", "QrOursOnce", "ZintOnce"),
    ("Data Matrix 28", "matrix_bench", "BM_DataMatrixOurs/0", "BM_DataMatrixZint/0", "DataMatrixOursOnce", "ZintOnce"),
    ("Data Matrix 392", "matrix_bench", "BM_DataMatrixOurs/1", "BM_DataMatrixZint/1", "DataMatrixOursOnce", "ZintOnce"),
    ("PDF417 28", "matrix_bench", "BM_Pdf417Ours/0", "BM_Pdf417Zint/0", "Pdf417OursOnce", "ZintOnce"),
    ("PDF417 392", "matrix_bench", "BM_Pdf417Ours/1", "BM_Pdf417Zint/1", "Pdf417OursOnce", "ZintOnce"),
]

# Every file output of four symbols (bench/outputfiles_bench.cpp): ours through the automation
# command against zint's file of the same kind (its EPS for the PDF).
FILE_SYMBOLS = ["EAN-13", "Code 128", "QR Code", "Data Matrix"]
FILE_KINDS = ["EPS 1.1", "EPS 88", "EPS 3", "EPS 5", "PDF", "TIFF", "BMP", "EMF"]
FILE_PAIRS = [
    (f"{symbol} {kind}", "outputfiles_bench", f"BM_OursFile/{i}/{k}", f"BM_ZintFile/{i}/{k}", "OursFileOnce",
     "ZintFileOnce")
    for i, symbol in enumerate(FILE_SYMBOLS) for k, kind in enumerate(FILE_KINDS)
]
PAIRS += FILE_PAIRS
# The save alone (bench/outputfiles_bench.cpp): the program's safe save of an EAN-13 metafile's
# bytes against zint's way of writing a file, open with truncation, write, close.
PAIRS += [("Save 3.6 KB", "outputfiles_bench", "BM_SafeSave", "BM_PlainSave", "SafeSaveOnce", "PlainSaveOnce")]

# The bitmap renderer's PNG (bench/bitmaprender_bench.cpp) against zint's PNG of the same data and
# module size, at the renderer's two resolutions.
PAIRS += [
    (f"{symbol} PNG {dpi}", "bitmaprender_bench", f"BM_Render{key}/{dpi}", f"BM_Zint{key}/{dpi}", "RenderOnce",
     "ZintPngOnce")
    for symbol, key in [("EAN-13", "Ean13"), ("Code 128", "Code128"), ("QR Code", "QrCode"),
                        ("Data Matrix", "DataMatrix")]
    for dpi in (203, 600)
]


def per_call(out_file, routine):
    """Inclusive instructions per call of routine, summed over its callers."""
    pattern = re.compile(r"(^|::)" + re.escape(routine) + r"\(")
    calls = cost = 0
    pending = None  # calls= seen for a matching cfn; the next line holds the inclusive cost
    target = None
    with open(out_file) as f:
        for line in f:
            if pending is not None:
                cost += int(line.split()[-1])
                calls += pending
                pending = None
            elif line.startswith("cfn="):
                target = line[4:].strip()
            elif line.startswith("calls=") and target and pattern.search(target):
                pending = int(line[6:].split()[0])
            elif line.startswith("fn="):
                target = None
    return (cost / calls if calls else float("nan")), calls


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    print(f"{'symbol':22} {'ours':>10} {'zint':>10} {'ours/zint':>9}")
    for name, binary, ours, zint, ours_fn, zint_fn in PAIRS:
        if only and not re.search(only, name):
            continue
        if not os.path.exists(os.path.join(build, "bench", binary)):
            print(f"{name:22} (not built: {binary})")
            continue
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "callgrind.out")
            subprocess.run(
                ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--compress-strings=no",
                 "--compress-pos=no", os.path.join(build, "bench", binary),
                 f"--benchmark_filter=^({re.escape(ours)}|{re.escape(zint)})$", "--benchmark_min_time=0.3"],
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            a, na = per_call(out, ours_fn)
            b, nb = per_call(out, zint_fn)
        print(f"{name:22} {a:10.0f} {b:10.0f} {a / b:9.2f}   ({na} / {nb} calls)", flush=True)


if __name__ == "__main__":
    main()
