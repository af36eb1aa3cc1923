// CoverJob: a print or preview of one cover sheet by itself, as its input window asks for it. It is
// the estimate's own composition on a selection of that cover alone, with a copy of the print
// parameters that is the job's own: the estimate window's parameters are never changed by it.
#pragma once

#include "cover/model/CoverLayoutRepository.h"
#include "print/model/PageComposer.h"

#include <string>

namespace print {

// What the cover's window hands the job: the parameters of its print dialog (offsets, fit to paper)
// and the amounts band's discount and tax as the window shows them at that moment.
struct CoverJobRequest
{
    std::string coverName;
    settings::PrtParamData params; // the cover's own parameters (PrintData "表紙_<cover>")
    bool discountPrint = false;
    std::string discountText; // as typed; separators are removed
    bool taxPrint = false;
};

// The name the cover's parameters and printer are kept under in the file's PrintData: "表紙_<cover>".
std::string CoverParamName(const std::string& coverName);

using CoverPaper = cover::CoverPaper;

// The paper the cover is laid out and printed on: that of the row its layout comes from
// (cover::EstimateCoverPaper with the form database and the estimate's form), the page its window
// shows. Database errors propagate as DbException.
CoverPaper CoverPaperOf(estdata::RecordsetHost& host, const std::string& path, const std::string& coverName,
                        const settings::EstSetData& settings);

// The selection of the cover alone: the covers node and the cover, marked and the standard one of its
// kind. A cover the file does not list as an estimate or invoice cover is taken as an estimate cover.
PrintSelection CoverSelection(estdata::RecordsetHost& host, const std::string& path,
                              const std::string& coverName);

// The job of the cover: base is the estimate's job as the window makes it (its file, form database,
// settings, mode); its parameters become the request's with the cover's kind, the print origin of a
// cover (kPrintOriginCover: the one page of the cover, also when its master carries detail lines), one
// copy, and the band's discount and tax.
JobInput MakeCoverJob(JobInput base, PrintSelection selection, const CoverJobRequest& request);

} // namespace print
