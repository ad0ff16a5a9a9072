#!/usr/bin/env bash
# The test run's rule for which failed tests it may run once more (the script
# given as the argument), over small CTest logs. A test that failed by itself
# (a check, a sanitizer's report, a time-out) is never repeated. A crash is
# only repeated when its faulting frame lies in the browser engine and the test
# opens web pages; a crash of the leak checker's tracer only after the test
# passed. Everything else fails the run.
set -uo pipefail
rule=$1
fixtures=$(cd "$(dirname "$0")" && pwd)/repeatable-failures
bad=0

# log, the verdicts wanted (one line a failed test), the exit status wanted
check() {
  local out status
  out=$("$rule" "$fixtures/$1" "$fixtures/web-tests")
  status=$?
  if [ "$out" != "$2" ] || [ "$status" != "$3" ]; then
    printf 'FAILED on %s: exit status %s, verdicts:\n%s\nwanted exit status %s, verdicts:\n%s\n\n' \
      "$1" "$status" "$out" "$3" "$2"
    bad=1
  fi
}

# A whole run: the engine's own crash in a web test is repeated; the engine
# frames below a crash in our callback, the engine's frame in a test that opens
# no pages, a check that failed before the engine crashed, a plain assertion
# and a time-out are not.
check run.log "\
WebTest.PageTornDownWhileLoading engine
WebTest.CallbackAfterThePageClosed fail
ActiveStateTest.ResignsWhenMinimised fail
LoginTest.RemembersTheAccount tracer
WebTest.TitleShowsInTheBar fail
WebTest.ChecksThenTheEngineCrashes fail
WebTest.LoadsTheBridge fail" 1

# The tracer crashed at exit: repeated after a pass only, not after a failed
# check, a sanitizer's report, a time-out, or where the test never passed.
check tracer.log "\
LoginTest.RemembersTheAccount tracer
LoginTest.KeepsTheSchool fail
CourseTest.AddsTheCourse fail
NoticeTest.LoadsOlderNotices fail
NoticeTest.MarksTheNoticeRead fail" 1

# Only crashes the tests do not cause: the run goes on to repeat them.
check repeatable.log "\
WebTest.PageTornDownWhileLoading engine
LoginTest.RemembersTheAccount tracer" 0

# A run that failed without naming a failed test is never passed over.
check nolist.log "" 1

exit $bad
