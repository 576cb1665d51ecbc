// SPDX-License-Identifier: Apache-2.0
// What the runner of several ports makes of a worker's end: the record it prints never tells of
// more success than the exit code the run counts.

#include "ExitCodes.h"
#include "WorkerRecords.h"
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QByteArray output;
    bool normalExit;
    int exitCode;
    int code;             // as the run counts it, and as the record says
    const char* message;  // what the record's message starts with
};

} // namespace

TEST(WorkerRecords, TheRecordAndTheCodeAgreeAndNeitherClaimsASuccessNotHad)
{
    const QByteArray done = R"({"port":"COM2","model":"ZT544","exit":0,"outcome":"done","message":""})";
    const QByteArray refused = R"({"port":"COM2","exit":6,"outcome":"store refused","message":"refused"})";
    const Case cases[] = {
        {"no record, exit 0", "", true, 0, 1, "the worker for COM2 gave no result"},
        {"no record, exit 4", "", true, 4, 4, "the worker for COM2 gave no result"},
        {"done, but exit 6", done, true, 6, 6, "the worker for COM2 ended with exit 6"},
        {"refused, but exit 0", refused, true, 0, 6, "refused"},
        {"done, then crashed", done, false, 0, 5, "the worker for COM2 ended with exit 5"},
        {"done, exit of no meaning", done, true, 127, 5, "the worker for COM2 ended with exit 5"},
        {"a line before the record", "Qt: a notice\n" + refused + "\n", true, 6, 6, "refused"},
        {"done", done + "\n", true, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const workerrecords::Result r = workerrecords::ResultOf("COM2", c.output, c.normalExit, c.exitCode);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.record.value("exit").toInt(-1), c.code);
        EXPECT_EQ(r.record.value("outcome").toString(), QString::fromLatin1(cli::OutcomeName(c.code)));
        EXPECT_TRUE(r.record.value("message").toString().startsWith(QLatin1String(c.message)))
            << r.record.value("message").toString().toStdString();
        EXPECT_EQ(r.record.value("port").toString(), "COM2");
    }
}
