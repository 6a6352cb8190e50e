// Printer contexts: each page is a page of a PDF file (default) or a PostScript file, drawn in
// device units of the printer's resolution. The file is written under a temporary name and
// renamed when the document ends, so a failed or aborted job leaves nothing behind.
#include "platform/gdi/gdi_internal.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace gdi_impl {

// Runs print jobs behind printer contexts as a small state machine. SetupPrinter fixes resolution
// and paper, StartDocA opens a cairo stream surface, StartPage and EndPage bracket the time in
// which PrinterPage hands that surface out, and EndDoc or AbortDoc closes it. Cairo sends its
// output through WriteJobBytes, which records a failure in the job for EndPage and CloseJobFile to
// act on. The flags docOpen and inPage enforce the order of calls. The last finished path and the
// first failure are globals shared by all contexts.
std::string gPrintOutputFolder;
std::string gLastPrintFile;
// An empty path means no failure is recorded. StartDocA resets it, so a document started on one
// context also clears what another left here.
StandInPrintFileFailureRecord gPrintFileFailure;
static int gNextJob = 1;

struct PrintJob {
    bool postscript = false;
    std::string port;     // an output file named by the port, if any
    std::string path;     // while a document is open
    StandInPartFile part; // the new file, renamed to the path when the document ends
    bool writeFailed = false;
    cairo_surface_t *surface = nullptr;
    // inPage implies docOpen: StartPage demands an open document, and whatever closes the document
    // ends the page first or clears both flags.
    bool docOpen = false, inPage = false;
    int pages = 0;
    ABORTPROC abortProc = nullptr;
    std::string title; // the document's name (DOCINFO), once a document was started
    double widthPt = 595, heightPt = 842;
};

// Paper sizes in tenths of a millimetre.
struct PaperSize {
    short id;
    int width, height;
};
static const PaperSize kPaperSizes[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_LEGAL, 2159, 3556}, {DMPAPER_A3, 2970, 4200},
    {DMPAPER_A4, 2100, 2970},     {DMPAPER_A5, 1480, 2100},
};

DcObj::DcObj() : Object(Kind::Dc) {}
// Defined after PrintJob because destroying the owned job needs its complete type.
DcObj::~DcObj() = default;

static bool EndsWith(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

void SetupPrinter(DcObj *dc, LPCSTR device, LPCSTR port, const DEVMODEA *dm) {
    auto job = std::make_unique<PrintJob>();
    int dpi = 600;
    int width = 2100, height = 2970; // A4
    bool landscape = false;
    if (dm) {
        if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) dpi = dm->dmPrintQuality;
        if ((dm->dmFields & DM_PAPERSIZE))
            for (const PaperSize &p : kPaperSizes)
                if (p.id == dm->dmPaperSize) width = p.width, height = p.height;
        // An explicit width or length comes after the paper size and so overrides it, each on its
        // own.
        if ((dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0) width = dm->dmPaperWidth;
        if ((dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0) height = dm->dmPaperLength;
        landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
    }
    dpi = std::max(72, std::min(dpi, 4800));
    // Swapped after the overrides, so custom sizes turn with the orientation too.
    if (landscape) std::swap(width, height);
    DeviceInfo &d = dc->dev;
    d.technology = DT_RASPRINTER;
    d.dpiX = d.dpiY = dpi;
    // Sizes are tenths of a millimetre, 254 to the inch: A4 at 600 dpi is 2100 / 254 * 600 =
    // 4960.6, so 4961 pixels wide, and 7016 high.
    d.physWidth = d.widthPx = int(std::lround(width / 254.0 * dpi));
    d.physHeight = d.heightPx = int(std::lround(height / 254.0 * dpi));
    d.offsetX = d.offsetY = 0;
    d.widthMm = int(std::lround(width / 10.0));
    d.heightMm = int(std::lround(height / 10.0));
    d.bitsPixel = 24;
    // Points stay fractional and do not depend on the resolution: A4 is about 595.28 by 841.89.
    job->widthPt = width / 254.0 * 72;
    job->heightPt = height / 254.0 * 72;
    std::string dev = device ? device : "";
    std::string p = port ? port : "";
    job->postscript = strcasestr(dev.c_str(), "postscript") != nullptr || EndsWith(p, ".ps");
    // Only a port that looks like a file is kept; "LPT1:" has no slash or known ending, so the
    // output folder is used instead.
    if (p.find('/') != std::string::npos || EndsWith(p, ".pdf") || EndsWith(p, ".ps")) job->port = p;
    dc->job = std::move(job);
}

// The first failure of a job's file, kept with its reason.
static void NotePrintFileFailure(const PrintJob *job, int error) {
    // Only the first failure is stored, so a later error while closing cannot hide the write error
    // behind it. The job's path must be set before this is called.
    if (gPrintFileFailure.path.empty()) gPrintFileFailure = StandInPrintFileFailureRecord{job->path, error};
}

static cairo_status_t WriteJobBytes(void *closure, const unsigned char *data, unsigned int length) {
    auto *job = static_cast<PrintJob *>(closure);
    // A short write counts as a failure, and after one no further bytes go to the file.
    if (job->writeFailed || !job->part.file || gGdiHooks.fileWrite(data, length, job->part.file) != length) {
        if (!job->writeFailed) NotePrintFileFailure(job, errno);
        job->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Ends the document's surface and its new file: renamed to the document's path when `keep` and
// every byte reached the disk, else removed. True when the document's file is complete.
static bool CloseJobFile(PrintJob *job, bool keep) {
    bool ok = true;
    if (job->surface) {
        // Finishing makes cairo send its remaining output through WriteJobBytes, so neither the
        // status nor writeFailed is final before this, and the file must still be open.
        cairo_surface_finish(job->surface);
        ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(job->surface);
        job->surface = nullptr;
    }
    const bool kept = StandInFinishPartFile(&job->part, job->path, keep && ok && !job->writeFailed) != FALSE;
    if (keep && !kept) NotePrintFileFailure(job, errno);
    return kept;
}

void AbortPrintJob(DcObj *dc) {
    PrintJob *job = dc->job.get();
    if (!job || !job->docOpen) return;
    CloseJobFile(job, false);
    job->docOpen = job->inPage = false;
}

cairo_surface_t *PrinterPage(DcObj *dc) {
    PrintJob *job = dc->job.get();
    // Null between pages, so there is no surface to draw on outside StartPage and EndPage.
    return job && job->inPage ? job->surface : nullptr;
}

static std::string SafeFileName(const char *name) {
    std::string out;
    // A null name skips the loop and becomes "Document"; "a/b:c" becomes "a_b_c". The cast keeps
    // bytes above 127 from counting as control characters where char is signed.
    for (const char *c = name; c && *c && out.size() < 100; c++)
        out.push_back(std::strchr("/\\:*?\"<>|", *c) || (unsigned char)*c < 32 ? '_' : *c);
    if (out.empty() || out == "." || out == "..") out = "Document";
    return out;
}

} // namespace gdi_impl

using namespace gdi_impl;

static PrintJob *JobOf(HDC hdc, DcObj **out = nullptr) {
    DcObj *dc = FindDc(hdc);
    // Set even when the result is null, so callers may use the context only after checking the
    // job.
    if (out) *out = dc;
    return dc && dc->dcKind == DcKind::Printer ? dc->job.get() : nullptr;
}

int StartDocA(HDC hdc, const DOCINFOA *info) {
    PrintJob *job = JobOf(hdc);
    if (!job || job->docOpen || !info) return SP_ERROR;
    std::string ext = job->postscript ? ".ps" : ".pdf";
    job->title = info->lpszDocName ? info->lpszDocName : "";
    // The document's own output name wins, then the port's file, then the folder with the cleaned
    // title. "FILE:" counts as no name.
    if (info->lpszOutput && *info->lpszOutput && strcasecmp(info->lpszOutput, "FILE:") != 0) {
        job->path = info->lpszOutput;
    } else if (!job->port.empty()) {
        job->path = job->port;
    } else {
        std::string folder = gPrintOutputFolder.empty() ? "." : gPrintOutputFolder;
        job->path = folder + "/" + SafeFileName(info->lpszDocName) + ext;
    }
    gPrintFileFailure = StandInPrintFileFailureRecord{};
    if (!StandInOpenPartFile(job->path, &job->part)) {
        NotePrintFileFailure(job, errno);
        return SP_ERROR;
    }
    // Cleared before the surface exists; a flag left by an earlier document would make
    // WriteJobBytes refuse the first bytes.
    job->writeFailed = false;
    job->pages = 0;
    if (job->postscript) {
        job->surface = cairo_ps_surface_create_for_stream(WriteJobBytes, job, job->widthPt, job->heightPt);
    } else {
        job->surface = cairo_pdf_surface_create_for_stream(WriteJobBytes, job, job->widthPt, job->heightPt);
        cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATOR, "Vintrel");
        if (info->lpszDocName)
            cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
        time_t now = gGdiHooks.clock();
        struct tm t;
        char date[32];
        if (gmtime_r(&now, &t) && strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &t))
            cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
    }
    // Cairo reports failure through an error surface, not null. docOpen is still false here, so
    // StartDocA can be tried again.
    if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        CloseJobFile(job, false);
        return SP_ERROR;
    }
    job->docOpen = true;
    return gNextJob++;
}

int StartPage(HDC hdc) {
    PrintJob *job = JobOf(hdc);
    if (!job || !job->docOpen || job->inPage) return SP_ERROR;
    if (job->postscript)
        cairo_ps_surface_set_size(job->surface, job->widthPt, job->heightPt);
    else
        cairo_pdf_surface_set_size(job->surface, job->widthPt, job->heightPt);
    job->inPage = true;
    return 1;
}

int EndPage(HDC hdc) {
    DcObj *dc;
    PrintJob *job = JobOf(hdc, &dc);
    if (!job || !job->inPage) return SP_ERROR;
    cairo_surface_show_page(job->surface);
    job->inPage = false;
    job->pages++;
    // A failed write ends the whole document, not just this page; later calls then get SP_ERROR
    // until a new StartDocA.
    if (job->writeFailed || cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        AbortPrintJob(dc);
        return SP_OUTOFDISK;
    }
    // Asked once per page, after the page is finished; a zero answer drops the document with all
    // its pages.
    if (job->abortProc && !job->abortProc(hdc, 0)) {
        AbortPrintJob(dc);
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC hdc) {
    DcObj *dc;
    PrintJob *job = JobOf(hdc, &dc);
    if (!job || !job->docOpen) return SP_ERROR;
    if (job->inPage) {
        int r = EndPage(hdc);
        // On these errors EndPage has already aborted the document, so there is nothing left to
        // close.
        if (r <= 0) return r;
    }
    const bool ok = CloseJobFile(job, true);
    // Cleared even when closing failed, because the surface and the new file are gone either way.
    job->docOpen = false;
    if (!ok) return SP_ERROR;
    gLastPrintFile = job->path;
    return 1;
}

int AbortDoc(HDC hdc) {
    DcObj *dc;
    PrintJob *job = JobOf(hdc, &dc);
    if (!job || !job->docOpen) return SP_ERROR;
    AbortPrintJob(dc);
    return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    PrintJob *job = JobOf(hdc);
    if (!job) return SP_ERROR;
    // Kept in the job, so it stays in force for later documents on this context; null turns the
    // check off.
    job->abortProc = proc;
    return 1;
}

void StandInSetPrintOutputFolder(const char *folder) {
    // Read when StartDocA builds a path, so a document already open is not moved. Null or empty
    // means the current directory.
    gPrintOutputFolder = folder ? folder : "";
}
const char *StandInLastPrintFile() {
    // The pointer is into the global string, so it may go stale when the next EndDoc succeeds.
    return gLastPrintFile.c_str();
}

const StandInPrintFileFailureRecord &StandInPrintFileFailure() {
    return gPrintFileFailure;
}

const char *StandInPrintDocumentName(HDC hdc) {
    const PrintJob *job = JobOf(hdc);
    // The title outlives its document, but the pointer holds only until the next StartDocA changes
    // it or the job is destroyed.
    return job ? job->title.c_str() : "";
}
