// An unattended walk of a new user's main road through the program's own windows, for the checks
// that run the program as a user gets it (scripts/check-program, app/tests/MainRoadTest.cpp). Chosen
// by environment variables; it drives the windows with keys, clicks and menu commands, and reports
// what it did and what the windows showed on standard error, one "qvx5: walk: ..." line each.
//
// QVX_AUTOTEST_WALK=<folder>: on a first start, a new estimate through the wizard, work types (one made
// from a typed line, one made in the tree), typed lines, each list left and opened again, a discount
// mark chosen from a line's menu, a rounding change in the estimate's settings with a list open and
// 再計算 from that list, a cover made from "[表紙]" with the addressee typed in its list form and printed
// from its window ("cover.pdf"), the cover again with a discount and tax chosen, its page said and printed
// from the page ("cover-page.pdf"), the header dialog confirmed, a work type renamed in its parent's list, a
// save into the folder ("walk.QV1"), a line inserted, saved and undone (the close then asks to save; the
// estimate stays open and is saved again), CSV and PDF output ("walk.csv", "walk.pdf"), the way back
// from a list to the tree, the estimate's settings from a toolbar button the walk adds and moves with Alt
// held, 単価掛率ｼﾐｭﾚｰﾄ on a work type counted twice, a rate run from a list taken back with
// Ctrl+Z, a unit added in the unit ledger and typed after a click into its empty field, the estimate
// closed and the master "walk-master.QM2" of the folder opened through ファイル > 開く, whose list is split
// in its own window, and the exit.
// QVX_AUTOTEST_REVIEW=1: on a start with an estimate, every work type's list opened from the tree and
// its lines reported, then the exit.
//
// A step that does not come about in time ends the program with exit status 5.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace app {

class CQvxm4WApp;

class MainRoadWalk : public QObject
{
public:
    static constexpr const char* kWalkVariable = "QVX_AUTOTEST_WALK";
    static constexpr const char* kReviewVariable = "QVX_AUTOTEST_REVIEW";

    // Null unless one of the two variables is set.
    static std::unique_ptr<MainRoadWalk> FromEnvironment(CQvxm4WApp& app);

    // Begins once the start-up is over and the event loop runs.
    void Start();

    struct Step
    {
        QString name;
        std::function<bool()> ready; // polled until it holds
        std::function<void()> act;   // then run once, from the event loop (it may open modal windows)
    };

private:
    MainRoadWalk(CQvxm4WApp& app, QString folder, bool review);

    void poll();
    void fail(const QString& why);
    // Fails with failure unless it is empty (what a command gives when it ran).
    void must(const QString& failure);
    void add(QString name, std::function<bool()> ready, std::function<void()> act);

    void planWalk();
    // The cover made on the walk, printed through its window's print command to a PDF.
    void planCoverPrint();
    void addCoverPrintDialogs(const QString& what, const QString& fileName);
    // The cover again: a discount and tax chosen in its list form, its page said and printed alone
    // ("cover-page.pdf"), the choices taken back.
    void planCoverPageAfterChoices();
    // The walk's undo step: an undone step leaves the file to be saved (planned by planWalk).
    void planUndo();
    // The way back from a list in the tree pane to the tree (表示 > 階層ウインドウ), the test page of the
    // PDF output from a button added to a toolbar, and that button moved with Alt held.
    void planTreeAndToolbarSteps();
    // A master opened for editing through ファイル > 開く (原本) ("walk-master.QM2" in the walk's folder,
    // placed there by the caller): its tree in a window of its own, its top list in a detail window of
    // its own, that list split with the split box; then ファイル > 閉じる.
    void planMasterWindow();
    void planReview();
    // Steps of the walk, each a part of the road of its own:
    // the figures the list open during the rounding change shows, and 再計算 from that list;
    void planListAfterRounding();
    // the header dialog "概要" opened and left with OK after typing the construction place;
    void planSummaryDialog();
    // a work type renamed in its parent's list, and the tree and TreeData after it;
    void planRenameInParentList();
    // 単価掛率ｼﾐｭﾚｰﾄ with 仮設工事 counted twice in the top list: its row and its trial beside the tree,
    // then the quantity typed back;
    void planSimulationOfATwiceCountedWorkType();
    // 単価掛率 run from a list and taken back with Ctrl+Z in the list's cell, then saved again;
    void planRateRunTakenBackByKey();
    // in the unit ledger's edit mode a unit added with 行挿入, its unit typed after a click into the
    // empty unit field, and the ledger stored.
    void planUnitLedgerTyping();

    CQvxm4WApp& m_app;
    QString m_folder;
    bool m_review;
    QTimer m_poll;
    std::deque<Step> m_steps;
    bool m_acting = false;
    std::function<void()> m_report; // what the windows show, said when a step fails
    std::chrono::steady_clock::time_point m_stepSince;
};

} // namespace app
