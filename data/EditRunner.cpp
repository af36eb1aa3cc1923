// EditRunner: undo step, transaction, view-update guard, engine call, propagation, commit and requery.
#include "data/EditRunner.h"

#include "data/CalcException.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "platform/db/DbException.h"

using platform::db::DbException;

namespace estdata {

namespace {

// How a failed edit is shown: as the program shows an exception's text.
constexpr unsigned kErrorBox = framework::MB_OK | framework::MB_ICONEXCLAMATION;

} // namespace

EditRunner::EditRunner(CEstLineEngine& engine, CEstItemSet& set) : m_engine(engine), m_set(set)
{
}

EditRunner::Result EditRunner::run(const Edit& edit, const std::function<void(AmountDelta*)>& call)
{
    const std::string path = m_set.GetDefaultDBName();
    // The pointer stays null for a trial, for an edit without an undo step and when there is no
    // store; the handlers below test it to decide whether there is a step to take back.
    CEstUndoBuf* undo = edit.undo && !edit.trial ? m_engine.Services().undo.undoStore() : nullptr;
    int savedStep = -1;
    if (undo) {
        try {
            // Saved before the transaction opens, so the rollback does not cover the step; the
            // handlers have to remove it with dropUndoStep. The step number is kept because both
            // that call and StepEdited need it.
            undo->SaveUndoStep(&m_set, path, edit.undo->key, edit.undo->kind);
            savedStep = undo->LastSavedStep();
        } catch (const DbException& e) {
            return reportDatabaseError(e.number(), e.what());
        }
    }

    try {
        // Destroyed on leaving the try block, so an exception has already rolled the rows back
        // when a handler starts, and requery() there reads the restored state.
        CEstItemSet::ScopedTransaction transaction(m_set);
        {
            // The inner block ends the guard before the commit. An edit that is not quiet sets the
            // flag to the value it already has.
            CEstLineEngine::ScopedViewUpdate guard(m_engine, edit.quiet ? 0 : m_engine.GetViewUpdate());
            AmountDelta delta;
            call(&delta);
            // Runs inside the same transaction as the call, so the lines and the node line's
            // amounts are committed or rolled back together.
            if (edit.node != 0)
                m_engine.PropagateToParent(&m_set, edit.node, delta.m_change1, delta.m_change2);
        }
        // Without the commit, a trial's changes are undone when the transaction goes out of scope
        // just below.
        if (!edit.trial)
            transaction.commit();
    } catch (const CCalcException& e) {
        dropUndoStep(undo ? edit.undo : std::nullopt, savedStep);
        requery();
        return reportCalcError(e.index(), e.what());
    } catch (const DbException& e) {
        dropUndoStep(undo ? edit.undo : std::nullopt, savedStep);
        requery();
        return reportDatabaseError(e.number(), e.what());
    } catch (...) {
        dropUndoStep(undo ? edit.undo : std::nullopt, savedStep);
        throw;
    }

    if (undo && savedStep >= 0)
        undo->StepEdited(&m_set, path, edit.undo->kind, savedStep);
    Result result;
    result.committed = !edit.trial;
    // A trial goes on even with requery false, because the set may still hold rows that the
    // rollback has removed; it also takes the full Requery below, whatever requeryNode says.
    if (!edit.requery && !edit.trial)
        return result;
    try {
        if (edit.requeryNode != 0 && !edit.trial)
            m_set.RequeryPart("UpperID", edit.requeryNode);
        else
            m_set.Requery();
    } catch (const DbException& e) {
        result = reportDatabaseError(e.number(), e.what());
        // The report starts from a fresh Result with committed false. The edit is already in the
        // file here, so the flag is set again: the caller gets DatabaseError together with
        // committed true.
        result.committed = !edit.trial;
    }
    return result;
}

EditRunner::Result EditRunner::recalcAll()
{
    const std::string path = m_engine.FilePath();
    Result result;
    try {
        m_engine.RecalcAll();
        result.committed = true;
    } catch (const CCalcException& e) {
        result = reportCalcError(e.index(), e.what());
    } catch (const DbException& e) {
        result = reportDatabaseError(e.number(), e.what());
    }
    // Reached with committed false after either handler above, since both replace the result.
    if (!result.committed)
        m_engine.UndoRecalc(path);
    try {
        m_set.Requery();
    } catch (const DbException& e) {
        // A requery error is reported when the recalculation itself went well; otherwise the first
        // error stands and the user sees one message, not two.
        if (result.ok()) {
            result = reportDatabaseError(e.number(), e.what());
            result.committed = true;
        }
    }
    return result;
}

EditRunner::Result EditRunner::reportCalcError(int index, const char* text)
{
    Result result;
    result.outcome = Result::Outcome::CalcError;
    result.code = index;
    const bool overflow = index == CCalcException::QuantityOverflow ||
                          index == CCalcException::UnitPriceOverflow ||
                          index == CCalcException::AmountOverflow;
    // An overflow was shown by the engine's own check while its message flag is 1; a refused depth was
    // shown where it was found, and a declined erase is the user's own answer.
    const bool shown =
        (overflow && m_engine.GetMessageFlag() == 1) || index == CCalcException::HierarchyTooDeep;
    // For a message already shown the text stays empty, but outcome and code are still set. With
    // AmountOverflow and message flag 1 no box appears; with flag 0 the text is shown here.
    if (!shown && text && *text) {
        result.message = text;
        m_engine.Services().prompter.MessageBox(result.message, {}, kErrorBox);
    }
    return result;
}

EditRunner::Result EditRunner::reportDatabaseError(int number, const std::string& text)
{
    Result result;
    result.outcome = Result::Outcome::DatabaseError;
    result.code = number;
    result.message = text;
    m_engine.Services().prompter.MessageBox(result.message, {}, kErrorBox);
    return result;
}

void EditRunner::dropUndoStep(const std::optional<UndoStep>& undo, int step)
{
    // Makes the call harmless when no step was asked for, or when savedStep is still -1.
    if (!undo || step < 0)
        return;
    if (CEstUndoBuf* store = m_engine.Services().undo.undoStore())
        store->DropUndoStep(m_set.GetDefaultDBName(), undo->key, undo->kind, step);
}

void EditRunner::requery()
{
    try {
        m_set.Requery();
    } catch (const DbException&) {
        // The edit's own error is the one reported; the set is requeried again by the next edit.
    }
}

} // namespace estdata
