// The program's long-term record: the plans followed, replayed over the
// draws its archive keeps, following each draw once it is kept.
#include <gtest/gtest.h>

#include "archive/draw_archive.h"
#include "record/record_controller.h"
#include "shell_fixture.h"
#include "support/record_fixtures.h"
#include "support/recording_record_view.h"

namespace velmora::testing {
namespace {

// The view outlives the program, which lets go of it when it ends.
struct RecordViewHolder {
    RecordingRecordView recordView;
};

class RecordProgramTest : public RecordViewHolder, public ShellFixture {
protected:
    RecordProgramTest() { frontend.recordView = &recordView; }

    std::vector<DrawRecord> archived()
    {
        auto archive = DrawArchive::open(folder.path() / "data" / kArchiveFileName, ArchiveAccess::read);
        std::vector<DrawRecord> draws;
        for (const ArchivedDraw& draw : archive ? (*archive)->draws({}).valueOr({}) : std::vector<ArchivedDraw>{}) {
            draws.push_back(draw.draw);
        }
        return draws;
    }

    // The plans the program follows, as it registers them.
    RecordPlans followed()
    {
        RecordPlans plans;
        plans.periods = context().session.periods();
        for (const std::string& name : planNames()) {
            plans.plans.push_back({context().planChoice.kindOf(name), name});
        }
        return plans;
    }

    void openAll()
    {
        recordView.events->onRecordSpanChosen(RecordSpan::all);
        recordView.events->onRecordOpened();
        uiThread.runPending();
    }
};

TEST_F(RecordProgramTest, TheRecordIsTheArchiveReplayedAndFollowsEveryDrawKept)
{
    // The archive holds older draws; the start fills the hole up to the
    // server's newest.
    {
        auto archive = DrawArchive::open(folder.path() / "data" / kArchiveFileName, ArchiveAccess::write);
        ASSERT_TRUE(archive);
        ASSERT_TRUE((*archive)->store(makeHistory(920, 21)));
    }
    adjustEnvironment = [](AppEnvironment& environment) { environment.chosenPlans = {"冠军单双", "前2名5*5注"}; };
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    ASSERT_EQ(recordView.events, context().record.get());
    openAll();
    ASSERT_TRUE(recordView.record);
    EXPECT_EQ(recordView.record->firstPeriod, "900");
    EXPECT_EQ(recordView.record->lastPeriod, "1000");
    expectBacktestRecord(*recordView.record, archived(), followed());

    drawArrives(1001);
    EXPECT_EQ(recordView.record->lastPeriod, "1001");
    expectBacktestRecord(*recordView.record, archived(), followed());

    // Too many draws missed: the archive keeps a gap, which the record
    // crosses as the backtest does.
    drawArrives(1100);
    EXPECT_EQ(recordView.record->lastPeriod, "1100");
    const std::vector<DrawRecord> kept = archived();
    EXPECT_EQ(kept.size(), 102u + 50u);
    expectBacktestRecord(*recordView.record, kept, followed());

    // Other periods: the record is replayed with them.
    application().onPeriodsSwitch(1);
    uiThread.runPending();
    EXPECT_EQ(recordView.record->periods, 1);
    expectBacktestRecord(*recordView.record, kept, followed());

    // Closed, the record follows nothing.
    recordView.events->onRecordClosed();
    const int shows = recordView.shows;
    drawArrives(1101);
    EXPECT_EQ(recordView.shows, shows);
}

TEST_F(RecordProgramTest, WithoutAnArchiveTheRecordSaysSo)
{
    adjustEnvironment = [](AppEnvironment& environment) { environment.dataDirectory.clear(); };
    useRealPlans();
    ASSERT_EQ(start(), std::nullopt);
    openAll();
    EXPECT_EQ(recordView.failures, std::vector<std::string>{"无法读取开奖存档：这次运行不保存开奖"});
}

}  // namespace
}  // namespace velmora::testing
