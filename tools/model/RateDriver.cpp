#include "tools/model/RateDriver.h"

#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "platform/db/Database.h"

#include <optional>

using platform::Currency;

namespace tools {

namespace {

// Closes the progress window however the run ends.
class ProgressScope
{
public:
    ProgressScope(RateProgressWindow* window, const char* text) : m_window(window)
    {
        if (m_window)
            m_window->show(text);
    }
    ~ProgressScope()
    {
        if (m_window)
            m_window->close();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    RateProgressWindow* m_window;
};

// The two figures `columns` ("Tanka1, Tanka2" or "Kingaku1, Kingaku2") of the first row where.
void readAmounts(platform::db::Database& db, const char* columns, const std::string& where,
                 std::initializer_list<platform::db::Value> params, Currency* amount1, Currency* amount2)
{
    auto statement = db.prepare(std::string("SELECT ") + columns + " FROM EstItem WHERE " + where +
                                " ORDER BY ListID LIMIT 1");
    statement.bindAll(params);
    *amount1 = Currency::fromUnits(0);
    *amount2 = Currency::fromUnits(0);
    if (statement.step()) {
        if (!statement.isNull(0))
            *amount1 = Currency::fromUnits(statement.columnInt64(0));
        if (!statement.isNull(1))
            *amount2 = Currency::fromUnits(statement.columnInt64(1));
    }
    statement.reset();
}

} // namespace

int UndoKindOf(RateKind kind)
{
    switch (kind) {
    case RateKind::UnitPrice:
        return 10;
    case RateKind::Profit:
        return 9;
    case RateKind::Rounding:
        return 11;
    case RateKind::Quantity:
        return 21;
    }
    return 9;
}

const char* ProgressTextOf(RateKind kind)
{
    switch (kind) {
    case RateKind::UnitPrice:
        return "単価掛率計算中です。";
    case RateKind::Profit:
        return "利益率掛率計算中です。";
    case RateKind::Rounding:
        return "丸め処理中です。";
    case RateKind::Quantity:
        return "数量掛率計算中です。";
    }
    return "";
}

RateDriver::RateDriver(CEstLineEngine& engine, CEstItemSet& set, RateProgressWindow* progress)
    : m_engine(engine), m_set(set), m_progress(progress)
{
}

void RateDriver::run(const RateJob& job, AmountDelta* delta)
{
    const int kind = static_cast<int>(job.kind);
    KakeCalcParam param = job.param;
    switch (job.range) {
    case RateRange::ShownList:
        m_engine.ApplyRateCalc(&m_set, job.node, &param, delta, kind, 1);
        break;
    case RateRange::CaretWorkType:
        param.m_RangeFlag = 0;
        m_engine.ApplyRateCalc(&m_set, job.node, &param, delta, kind, 1);
        break;
    case RateRange::WholeTree:
        param.m_RangeFlag = 0;
        param.m_LowerFlag = 1;
        m_engine.ApplyRateCalc(&m_set, job.node, &param, delta, kind, 1);
        break;
    case RateRange::MarkedWorkTypes:
        // The marked nodes as one chain of siblings: each is run once over its own lines.
        param.m_Nodes.clear();
        for (std::size_t i = 0; i < job.marked.size(); ++i)
            param.m_Nodes.push_back(
                {job.marked[i], -1, i + 1 < job.marked.size() ? static_cast<int>(i + 1) : -1});
        m_engine.ApplyRateCalcToTree(&m_set, &param, delta, kind);
        break;
    }
}

bool RateDriver::Apply(const RateJob& job, bool apply, AmountDelta* amounts)
{
    ProgressScope progress(m_progress, ProgressTextOf(job.kind));
    estdata::EditRunner::Edit edit;
    edit.trial = !apply;
    edit.quiet = !apply;
    if (apply) {
        const bool wide = job.range == RateRange::MarkedWorkTypes || job.range == RateRange::WholeTree;
        edit.undo = estdata::EditRunner::UndoStep{wide ? std::string("_Tree") : std::to_string(job.node),
                                                  UndoKindOf(job.kind)};
    }
    AmountDelta read;
    m_result = estdata::EditRunner(m_engine, m_set).run(edit, [&](AmountDelta* delta) {
        run(job, delta);
        delta->Clear(); // the engine carried every change itself
        auto db = m_set.database();
        // The work type's totals are its line's unit prices (the sums of its list); its amounts are
        // those times its quantity. The estimate's totals are the amounts of "_Top".
        readAmounts(*db, "Tanka1, Tanka2", "ListID = ?1", {job.node}, &read.m_new1, &read.m_new2);
        readAmounts(*db, "Kingaku1, Kingaku2", "Code = '_Top'", {}, &read.m_old1, &read.m_old2);
    });
    if (!apply)
        m_engine.UpdateFileViews(); // a detail window may have reloaded its lines inside the trial
    if (!m_result.ok())
        return false;
    if (amounts) {
        amounts->m_new1 = read.m_new1;
        amounts->m_new2 = read.m_new2;
        amounts->m_old1 = read.m_old1;
        amounts->m_old2 = read.m_old2;
    }
    return true;
}

} // namespace tools
