/*
 * Test doubles for the shell's plan service. RecordingPlanService logs each call to an optional
 * CallLog and keeps lists and counters a test can read back. On catchUp, onNewDraw and rebuild it
 * writes a telling text into every bound box, so the view shows which of these ran last.
 * ForwardingPlanService passes every call to another PlanService held by reference, so a test can
 * hand out a separate service while still inspecting its recording one. Bound boxes are raw
 * pointers, so each PlanBox must outlive the service or be removed by name first.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/plan.h"
#include "board/plan_box.h"
#include "engine/draw_record.h"
#include "shell/plan_service.h"
#include "support/call_log.h"

namespace velmora::testing {

// Records what the shell asks of the plan side and writes a recognisable
// text to each bound box, as the plan manager would.
class RecordingPlanService : public PlanService {
public:
    explicit RecordingPlanService(CallLog* log = nullptr) : m_log(log) {}

    // Appends rather than replaces: binding the same name twice leaves two entries, and both get
    // every later showAll text.
    void bind(PlanBox& planBox, const std::string& planName) override
    {
        boxes.emplace_back(planName, &planBox);
        logCall(m_log, "plans.bind " + planName);
    }
    // Only logs and answers addResult, so a test sets that field to make adding a plan fail.
    bool addPlanByName(const std::string& planName, const std::string& displayName, int periods) override
    {
        logCall(m_log, "plans.addPlanByName " + planName + " " + displayName + " " + std::to_string(periods));
        return addResult;
    }
    void catchUp() override
    {
        ++catchUps;
        logCall(m_log, "plans.catchUp");
        showAll("plan caught up");
    }
    void removePlan(const std::string& planName) override
    {
        // Drops every box bound under this name, so a name bound twice loses both entries; an
        // unknown name changes nothing.
        std::erase_if(boxes, [&planName](const auto& bound) { return bound.first == planName; });
        logCall(m_log, "plans.removePlan " + planName);
    }
    void setMaxLines(int maxLines) override { logCall(m_log, "plans.setMaxLines " + std::to_string(maxLines)); }
    void onNewDraw(const DrawRecord& draw) override
    {
        // Kept in call order, so a draw applied twice appears twice here.
        appliedDraws.push_back(draw.period);
        logCall(m_log, "plans.onNewDraw " + draw.period);
        showAll("plan after " + draw.period);
    }
    void rebuild(int periods) override
    {
        rebuilds.push_back(periods);
        logCall(m_log, "plans.rebuild " + std::to_string(periods));
        showAll("plan rebuilt with " + std::to_string(periods));
    }

    // Gives every bound box the same text; with no boxes bound it does nothing.
    void showAll(const std::string& text)
    {
        for (const auto& bound : boxes) {
            bound.second->setText(text);
        }
    }

    int planCount() const override { return static_cast<int>(plans.size()); }
    // The index is 1-based: plan(1) is plans[0], and at() throws std::out_of_range for 0 or any
    // index past planCount.
    const Plan& plan(int index) const override { return plans.at(static_cast<std::size_t>(index - 1)); }

    std::vector<std::pair<std::string, PlanBox*>> boxes;  // plan name and box, in binding order
    // What planCount and plan give.
    std::vector<Plan> plans;
    bool addResult = true;
    std::vector<std::string> appliedDraws;
    std::vector<int> rebuilds;
    int catchUps = 0;

private:
    // Null when constructed without a log; it is passed to logCall as it stands.
    CallLog* m_log;
};

// Holds only a reference, so the target must outlive it; it adds no state or logging of its own.
class ForwardingPlanService : public PlanService {
public:
    explicit ForwardingPlanService(PlanService& target) : m_target(target) {}
    void bind(PlanBox& planBox, const std::string& planName) override { m_target.bind(planBox, planName); }
    bool addPlanByName(const std::string& planName, const std::string& displayName, int periods) override
    {
        return m_target.addPlanByName(planName, displayName, periods);
    }
    void setMaxLines(int maxLines) override { m_target.setMaxLines(maxLines); }
    void onNewDraw(const DrawRecord& draw) override { m_target.onNewDraw(draw); }
    void rebuild(int periods) override { m_target.rebuild(periods); }
    int planCount() const override { return m_target.planCount(); }
    const Plan& plan(int index) const override { return m_target.plan(index); }
    void catchUp() override { m_target.catchUp(); }
    void removePlan(const std::string& planName) override { m_target.removePlan(planName); }

private:
    PlanService& m_target;
};

}  // namespace velmora::testing
