// PageComposer: the page walk over the print selection (covers, the estimate root, the work types),
// the choice of each page's form, the page counters and ranges, the cost pass, the page starts kept
// for the preview, and the error boundary of every page.
#include "print/model/PageComposer.h"

#include "data/BoundRecordset.h"
#include "data/CalcException.h"
#include "data/CorpDataSet.h"
#include "data/EstDataSet_s.h"
#include "data/FileTotals.h"
#include "data/TreeDataSet.h"
#include "framework/core/ProgressSink.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "print/model/DetailPageComposer.h"
#include "print/model/FieldFiller.h"
#include "print/model/FormLoader.h"
#include "print/model/FormTblSet.h"
#include "print/model/JobRounding.h"
#include "print/model/PrintException.h"
#include "print/model/PrtParamCheck.h"
#include "settings/HelperFunctions.h"

namespace print {

namespace {

constexpr int kCalculationError = -2;
constexpr int kDatabaseError = -3;
constexpr int kOtherError = -4;
constexpr int kCancelled = -5;

} // namespace

PageComposer::PageComposer(estdata::RecordsetHost& host, JobInput input)
    : m_host(host), m_input(std::move(input)), m_rounding(JobRounding(m_input.settings.Est, host)),
      m_job(std::make_unique<CEstPrtInfo>(host)),
      m_loader(std::make_unique<FormLoader>(host, *m_job,
                                            m_input.mode.output == RunMode::Output::Pdf ||
                                                    m_input.mode.output == RunMode::Output::Csv
                                                ? CtrlData::ColorRule::Export
                                                : CtrlData::ColorRule::Print))
{
    for (const SelectionNode& node : m_input.selection.nodes())
        if (node.kind == SelectionNode::Kind::WorkType && node.level == 0) {
            m_rootKosyuId = node.kosyuId;
            break;
        }
    m_values =
        std::make_unique<FieldFiller>(*m_job, m_input.settings.Est, m_rounding, m_input.mode, m_rootKosyuId);
    m_detail =
        std::make_unique<DetailPageComposer>(*m_job, m_input.settings.Est, m_input.selection, *m_values,
                                             m_rounding, m_input.mode, m_input.customVariant);
    Start(1);
}

PageComposer::~PageComposer() = default;

bool PageComposer::Done() const
{
    return m_job->m_page.m_done != 0 || !m_continue;
}

int PageComposer::FormsRead() const
{
    return m_loader->formsRead();
}

int PageComposer::CollatedCopies() const
{
    const settings::PrtParamData& p = m_job->m_params;
    const bool paper = m_input.mode.output == RunMode::Output::Paper;
    return paper && p.Collate == 1 && m_input.fileType == framework::FileKind::Estimate
               ? std::max(1, p.PrintCnt)
               : 1;
}

void PageComposer::Start(int copy)
{
    m_error = {};
    m_setupError = {};
    m_output = 0;
    m_pageStarts.clear();
    m_lastItemAdjusted = false;
    try {
        setup(copy);
    } catch (const CPrintException& e) {
        m_setupError = {e.code(), e.text(), false};
    } catch (const platform::db::DbException& e) {
        m_setupError = {kDatabaseError, e.what(), false};
    } catch (const std::exception& e) {
        m_setupError = {kOtherError, e.what(), false};
    }
}

void PageComposer::setup(int copy)
{
    CEstPrtInfo& job = *m_job;
    const settings::EstSetData& est = m_input.settings.Est;
    job.m_lineSet.Close();
    job.Reset();
    job.m_copy = copy;
    job.m_estimatePath = m_input.estimatePath;
    job.m_formDatabasePath = m_input.formDatabasePath;
    m_continue = true;

    {
        CEstDataSet_s header(m_host);
        header.SetDefaultDBName(job.m_estimatePath);
        header.SetReadOnly(true);
        header.Open();
        if (!header.IsEOF()) {
            job.m_Code = header.m_Code;
            job.m_Name = header.m_Name;
            job.m_Date = header.m_Date;
            job.m_MKin = header.m_MKin;
            job.m_GKin = header.m_GKin;
            job.m_summary = {header.m_Place, header.m_Outline, header.m_Remark};
        }
    }
    {
        job.m_tree.clear();
        CTreeDataSet tree(m_host);
        tree.SetDefaultDBName(job.m_estimatePath);
        tree.SetReadOnly(true);
        tree.Open();
        for (; !tree.IsEOF(); tree.MoveNext()) {
            PrintTreeRow row;
            row.m_KosyuID = tree.m_KosyuID;
            row.m_Code = tree.m_Code;
            row.m_Name1 = tree.m_Name1;
            row.m_Name2 = tree.m_Name2;
            row.m_Kingaku1 = tree.m_Kingaku1;
            row.m_Kingaku2 = tree.m_Kingaku2;
            row.m_PrintFlag = tree.m_PrintFlag;
            row.m_TotalStr = tree.m_TotalStr;
            row.m_UchiwakeStr = tree.m_UchiwakeStr;
            row.m_TotalStrFlag = tree.m_TotalStrFlag;
            row.m_UchiwakeStrFlag = tree.m_UchiwakeStrFlag;
            row.m_LineNoFlag = static_cast<std::uint16_t>(tree.m_LineNoFlag);
            row.m_LineNoStr = tree.m_LineNoStr;
            job.m_tree.emplace(row.m_KosyuID, std::move(row));
        }
    }
    {
        // The totals printed are the lines' own: the file's copies in EstData and TreeData are only
        // brought in step by a save, so a file printed before it is saved would show stale figures.
        const auto db = estdata::BoundRecordset::openDatabase(job.m_estimatePath, true);
        const estdata::FileTotals totals = estdata::ReadFileTotals(*db);
        if (totals.estimate) {
            job.m_MKin = totals.estimate->estimate;
            job.m_GKin = totals.estimate->cost;
        }
        for (auto& [kosyuId, row] : job.m_tree)
            if (const auto it = totals.workTypes.find(kosyuId); it != totals.workTypes.end()) {
                row.m_Kingaku1 = it->second.estimate;
                row.m_Kingaku2 = it->second.cost;
            }
    }
    job.m_companyOpen = false;
    job.m_company = {};
    if (!est.CorpName.empty()) {
        CCorpDataSet company(m_host);
        if (company.OpenByName(est.CorpName)) {
            job.m_companyOpen = true;
            std::array<bool, 9> seen{};
            for (; !company.IsEOF(); company.MoveNext())
                if (company.m_FieldID >= 0 && company.m_FieldID < 9 && !seen[company.m_FieldID]) {
                    seen[company.m_FieldID] = true;
                    job.m_company[company.m_FieldID] = company.m_Str;
                }
        }
    }

    job.m_params = est.PrintParam;
    ClampPrtParam(job.m_params);
    settings::PrtParamData& p = job.m_params;
    const bool continuous = est.DefFormGrpName == CFormTblSet::kContinuousGroup;
    p.HideMask =
        continuous && p.PrtOrigin != kPrintOriginCover && m_input.fileType == framework::FileKind::Estimate
            ? 3
            : 0;
    if (p.PrtOrigin == kPrintOriginWorkType) {
        p.KosyuSelectSave = p.KosyuSelect;
        p.KosyuSelect = 1;
    }
    job.m_page.m_formType = m_input.fileType != framework::FileKind::Estimate
                                ? 4
                                : (p.PrtType == 2 ? 1 : 0) + (est.AllPrint != 0 ? 2 : 0);

    // The paper the group's forms and the covers' masters are laid out for (the continuous stationery's
    // own on its group): the page's size in a PDF, and the paper fit to paper scales from.
    const estdata::FormSheet sheet = estdata::FormSheetOf(est);
    m_style.paperSize = sheet.paperSize;
    m_style.orientation = sheet.orientation;
    m_style.continuousGroup = continuous;
    m_style.hideMask = p.HideMask;
    m_style.printOffsetX = p.PrintOffsetX;
    m_style.printOffsetY = p.PrintOffsetY;
    m_style.fitToPaper = p.FitToPaper == 1;
    m_style.suryo = est.Suryo;
    m_style.tanka = est.Tanka;
    m_style.kingaku = est.Kingaku;

    const int headLines =
        m_loader->FindCoverMasterLines(m_input.selection, sheet.paperSize, sheet.orientation);
    const int result =
        m_loader->LoadFormGroup(est.DefFormGrpName, est.FormSize, est.FormOrient, headLines, false);
    if (result != FormLoader::kGroupFound && result != FormLoader::kStandardGroupUsed) {
        job.m_errorCode = CPrintException::kFormGroup;
        m_setupError = {CPrintException::kFormGroup, CPrintException(CPrintException::kFormGroup).text(),
                        false};
    }
}

void PageComposer::Cancel()
{
    fail(kCancelled, "印刷を中止しました。", false);
}

void PageComposer::fail(int code, const std::string& text, bool shown)
{
    m_error = {code, text, shown};
    m_job->m_errorCode = code;
    m_job->m_errorText = text;
    m_job->m_page.m_done = 1;
    m_continue = false;
}

PageComposer::PageStart PageComposer::snapshot() const
{
    return {m_job->m_page, m_job->m_headCoverPending, m_job->m_headCoverName};
}

int PageComposer::numberingCount() const
{
    const settings::PrtParamData& p = m_job->m_params;
    const CEstPrtData& page = m_job->m_page;
    return p.PrtPageNo == 0 || p.PageNoOrder == 1 ? page.m_printedPages : page.m_composedPages;
}

void PageComposer::pickStart()
{
    CEstPrtData& page = m_job->m_page;
    const PrintSelection& s = m_input.selection;
    if (s.size() == 0) {
        page.m_done = 1;
        m_continue = false;
        return;
    }
    if (s.node(0).kind == SelectionNode::Kind::CoverRoot) {
        if (const int child = s.firstChild(0); child >= 0) {
            page.m_item = child;
            page.m_nodeKind = CEstPrtData::kCover;
        } else if (const int next = s.next(0); next >= 0) {
            page.m_item = next;
            page.m_nodeKind = CEstPrtData::kWorkType;
        } else {
            page.m_done = 1;
            m_continue = false;
        }
        return;
    }
    page.m_item = 0;
    page.m_nodeKind = CEstPrtData::kWorkType;
}

bool PageComposer::NextPage(PageSink& sink)
{
    try {
        if (!m_setupError.text.empty() || m_setupError.code != 0) {
            const JobError e = m_setupError;
            m_setupError = {};
            fail(e.code, e.text, e.shown);
            return false;
        }
        CEstPrtData& page = m_job->m_page;
        while (m_continue && page.m_done == 0) {
            if (page.m_item < 0) {
                pickStart();
                continue;
            }
            const int before = m_output;
            if (page.m_nodeKind == CEstPrtData::kCover)
                composeCoverPage(sink);
            else
                composeWorkTypePage(sink);
            if (m_output > before)
                return true;
        }
        return false;
    } catch (const CPrintException& e) {
        fail(e.code(), e.text(), false);
    } catch (const CCalcException& e) {
        // The overflow messages have been shown by the engine; a cancel has nothing to show.
        fail(kCalculationError, e.what(), e.index() <= CCalcException::AmountOverflow);
    } catch (const platform::db::DbException& e) {
        fail(kDatabaseError, e.what(), false);
    } catch (const std::exception& e) {
        fail(kOtherError, e.what(), false);
    }
    return false;
}

bool PageComposer::ComposePage(int sequence, PageSink& sink)
{
    auto it = m_pageStarts.find(sequence);
    if (it == m_pageStarts.end())
        return false;
    m_job->m_page = it->second.page;
    m_job->m_headCoverPending = it->second.headCoverPending;
    m_job->m_headCoverName = it->second.headCoverName;
    m_job->m_page.m_done = 0;
    m_continue = true;
    m_error = {};
    m_output = sequence - 1;
    return NextPage(sink);
}

void PageComposer::deliver(PageSink& sink, bool cover)
{
    const CEstPrtInfo& job = *m_job;
    ComposedPage page;
    page.sequence = ++m_output;
    page.copy = job.m_copy;
    page.cover = cover;
    page.number = numberingCount() + job.m_params.PageNo;
    page.formType = job.m_page.m_formType;
    page.workTypeId = cover ? -1 : job.m_pageWorkType;
    page.firstOrder = cover ? -1 : job.m_pageFirstOrder;
    page.formKey = job.m_page.m_formName;
    page.style = m_style;
    page.endsWorkType = !cover && job.m_page.m_nodeKind == CEstPrtData::kWorkType;
    if (!cover && sink.wantsLines()) {
        page.lines = job.m_lines;
        std::shared_ptr<const FormCObList> form = job.m_currentForm;
        page.itemValue = [this, form](int linkItemNo, int row) {
            if (!form)
                return std::string();
            CtrlData cell;
            cell.m_LinkItemNo = linkItemNo;
            cell.m_LinkMode = 3;
            cell.m_EstLineY = row;
            m_values->FillCellValue(cell, *form, false, true);
            return cell.m_Str;
        };
    }
    if (sink.wantsCells() && job.m_currentForm) {
        page.form = *job.m_currentForm;
        m_values->FillFormValues(page.form, cover, !cover);
    }
    m_job->m_lastDrawnPage = page.sequence;
    sink.outputPage(page);
}

bool PageComposer::prepareCoverPage(int item)
{
    const SelectionNode& node = m_input.selection.node(item);
    m_loader->LoadCoverForm(m_job->m_estimatePath, node.name, m_style.paperSize, m_style.orientation);
    return node.marked || m_job->m_currentForm->m_ItemLine > 0 || m_job->m_params.KosyuSelect == 0;
}

int PageComposer::composeCoverPage(PageSink& sink)
{
    CEstPrtData& page = m_job->m_page;
    const PrintSelection& s = m_input.selection;
    const int item = page.m_item;
    const int parent = s.parent(item);
    if (page.m_nodeKind != CEstPrtData::kCover || parent < 0 ||
        s.node(parent).kind != SelectionNode::Kind::CoverRoot) {
        page.m_nodeKind = CEstPrtData::kWorkType;
        return 0;
    }
    const SelectionNode& node = s.node(item);
    const PageStart start = snapshot();
    int result = 0;
    // A cover printed by itself is its own page also when its master carries the top lines.
    const bool alone = m_job->m_params.PrtOrigin == kPrintOriginCover;
    if (node.coverKind == m_job->m_params.HyosiMode && node.standard && prepareCoverPage(item)) {
        if (m_job->m_currentForm->m_ItemLine > 0 && !alone) {
            // The cover carries the estimate's top lines: it becomes the form of the root's first page.
            if (page.m_formType == 0 || page.m_formType == 2) {
                m_job->m_headCoverName = node.name;
                m_job->m_headCoverPending = 1;
                result = 2;
            }
        } else {
            if (m_input.mode.preview)
                m_pageStarts.insert_or_assign(m_output + 1, start);
            deliver(sink, true);
            result = 1;
        }
    }
    const int next = s.next(item);
    if (next < 0) {
        page.m_nodeKind = CEstPrtData::kWorkType;
        page.m_done = 1;
        m_continue = false;
    } else {
        page.m_item = next;
    }
    return result;
}

void PageComposer::startWorkType()
{
    CEstPrtData& page = m_job->m_page;
    if (page.m_pageInWorkType != 0) {
        page.m_pageKind = CEstPrtData::kContinuationPage;
        return;
    }
    const PrintSelection& s = m_input.selection;
    const int item = page.m_item;
    page.m_workTypeId = s.node(item).kosyuId;
    page.m_nextOrder = 0;
    page.m_pageInWorkType = 0;
    page.m_markCounter1 = page.m_markCounter2 = 1;
    if (auto it = m_job->m_tree.find(page.m_workTypeId); it != m_job->m_tree.end()) {
        page.m_printFlags = it->second.m_PrintFlag;
        page.m_markStyle = it->second.m_LineNoFlag;
        page.m_markFormat = platform::cp932::left(it->second.m_LineNoStr, CEstPrtData::kMarkFormatBytes);
    }
    page.m_pageKind = CEstPrtData::kContinuationPage;
    if (m_detail->Lines(page.m_workTypeId, false).empty())
        return;
    const bool root = s.parent(item) < 0;
    if (m_detail->HasLowerWorkTypes(page.m_workTypeId)) {
        page.m_lowerTypeFlag = 0;
        page.m_pageKind = root ? CEstPrtData::kRootFirstPage : CEstPrtData::kWorkTypeFirstPage;
        page.m_lineOwner = item;
    } else if (root) {
        page.m_pageKind = CEstPrtData::kRootFirstPage;
        page.m_lineOwner = item;
    } else {
        page.m_lowerTypeFlag = 1;
    }
}

std::string PageComposer::selectPageForm()
{
    CEstPrtInfo& job = *m_job;
    CEstPrtData& page = job.m_page;
    const settings::EstSetData& est = m_input.settings.Est;
    std::string size, orient;
    if (!settings::GetPaperSizeName(est.FormSize, est.FormOrient, size, orient))
        settings::GetPaperSizeName(job.m_params.PaperSize, job.m_params.PaperOrient, size, orient);
    const CEstPrtInfo::FormTypeEntry& entry =
        job.m_forms[static_cast<std::size_t>(std::clamp(page.m_formType, 0, 9))];
    const bool root = m_input.selection.parent(page.m_item) < 0;
    const CEstPrtInfo::FormEntry& form =
        page.m_pageInWorkType == 0 && page.m_pageKind != CEstPrtData::kContinuationPage
            ? (root ? entry.m_allTop : entry.m_top)
            : entry.m_continuation;
    job.m_formLines = job.m_loadedFormLines = form.m_lines;
    // The continuous group's forms are its stationery's, whatever the form size.
    if (!form.m_row.empty())
        return form.m_row;
    return form.m_name + "_" + size + "_" + orient;
}

int PageComposer::nextPrintableItem()
{
    const PrintSelection& s = m_input.selection;
    CEstPrtInfo& job = *m_job;
    const int item = job.m_page.m_item;
    for (int i = s.next(item); i >= 0; i = s.next(i))
        if (s.node(i).marked || job.m_params.KosyuSelect == 0)
            return i;
    if (m_input.customVariant && s.next(item) < 0) {
        job.m_lastItemReached = 1;
        if (!m_lastItemAdjusted) {
            m_lastItemAdjusted = true;
            job.m_savedFormLines = job.m_formLines;
            job.m_formLines -= 1;
        }
        return item;
    }
    return -1;
}

void PageComposer::endPass()
{
    CEstPrtData& page = m_job->m_page;
    const settings::PrtParamData& p = m_job->m_params;
    const bool continuous = m_input.settings.Est.DefFormGrpName == CFormTblSet::kContinuousGroup;
    const bool costPass = p.PrtType == 3 || (p.PrtType == 0 && !continuous);
    if (costPass && (page.m_formType == 0 || page.m_formType == 2)) {
        // The cost sheets follow, from the first root item again (covers included), numbered anew.
        page.m_formType += 1;
        page.m_item = -1;
        page.m_nodeKind = CEstPrtData::kComposing;
        page.m_pageInWorkType = 0;
        page.m_composedPages = 0;
        page.m_printedPages = 0;
        return;
    }
    m_continue = false;
    page.m_done = 1;
    page.m_nodeKind = CEstPrtData::kWorkType;
}

int PageComposer::composeWorkTypePage(PageSink& sink)
{
    CEstPrtInfo& job = *m_job;
    CEstPrtData& page = job.m_page;
    const PrintSelection& s = m_input.selection;
    const settings::PrtParamData& p = job.m_params;
    const int item = page.m_item;
    if (item < 0)
        return 0;
    startWorkType();
    PageStart start = snapshot();
    const std::string formKey = selectPageForm();
    page.m_nodeKind = CEstPrtData::kComposing;
    const bool root = s.parent(item) < 0;
    if ((page.m_formType == 0 || page.m_formType == 2) && job.m_headCoverPending &&
        page.m_pageInWorkType == 0 && root) {
        m_loader->LoadCoverForm(job.m_estimatePath, job.m_headCoverName, m_style.paperSize,
                                m_style.orientation);
    } else {
        m_loader->LoadPrintForm(job.m_formDatabasePath, formKey, false);
    }
    if (m_input.customVariant)
        nextPrintableItem();

    const int numberBefore = numberingCount() + p.PageNo;
    const int result = m_detail->ComposeDetailLines();
    if (result == 0) {
        page.m_done = 1;
        m_continue = false;
        page.m_nodeKind = CEstPrtData::kWorkType;
        return 0;
    }
    bool output = false;
    if (result == 1 && (s.node(item).marked || p.KosyuSelect == 0)) {
        // The range is tested on the printed page number, as its end below.
        if (p.PageRange == 0 || (numberBefore >= p.StPage && numberBefore <= p.EdPage)) {
            if (m_input.mode.preview) {
                // Kept under the number the page is output as (pages outside the range keep none).
                start.page.m_carriedText = page.m_carriedText;
                start.page.m_shortText1 = page.m_shortText1;
                start.page.m_shortText2 = page.m_shortText2;
                start.page.m_carriedValue = page.m_carriedValue;
                m_pageStarts.insert_or_assign(m_output + 1, start);
            }
            deliver(sink, false);
            output = true;
        }
        ++page.m_printedPages;
    }
    if (result != 2)
        ++page.m_composedPages;

    bool passEnded = false;
    if (page.m_nodeKind == CEstPrtData::kWorkType) {
        const int next = nextPrintableItem();
        const int following = s.next(item);
        if (next >= 0 && following >= 0 &&
            !(p.PrtOrigin == kPrintOriginWorkType && page.m_printedPages > 0)) {
            page.m_nextOrder = 0;
            page.m_pageInWorkType = 0;
            page.m_nodeKind = CEstPrtData::kWorkType;
            // Counting every composed page: the unmarked work types between are composed (not printed).
            const bool countsComposed = !(p.PrtPageNo == 0 || p.PageNoOrder == 1);
            page.m_item = countsComposed ? following : next;
        } else {
            endPass();
            passEnded = true;
        }
    } else {
        ++page.m_pageInWorkType;
    }
    if (!passEnded && p.PageRange == 1 && result != 2 && p.EdPage <= numberingCount() + p.PageNo - 1)
        endPass();
    return output ? 1 : 0;
}

int RunJob(PageComposer& composer, PageSink& sink, framework::ProgressSink* progress, int copies)
{
    if (copies < 0)
        copies = composer.CollatedCopies();
    int pages = 0;
    for (int copy = 1; copy <= copies; ++copy) {
        if (copy > 1)
            composer.Start(copy);
        while (composer.NextPage(sink)) {
            ++pages;
            if (progress) {
                progress->step();
                if (progress->isCancelled()) {
                    composer.Cancel();
                    return pages;
                }
            }
        }
        if (composer.Error().code != 0)
            break;
    }
    return pages;
}

void ReportJobError(estdata::RecordsetHost& host, const JobError& error)
{
    if (error.code == 0 || error.shown || error.code == kCancelled)
        return;
    host.messageBox(error.text, CPrintException::kCaption, framework::MB_OK | framework::MB_ICONERROR);
}

} // namespace print
