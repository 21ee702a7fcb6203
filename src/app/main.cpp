/*
 * Prepares the process before reading the command line, then ends it with RunSequence's status.
 */
#include "app/run_sequence.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  yulira::platform::PrepareProcess();
  yulira::EndRun(yulira::RunSequence(yulira::platform::RawCommandTail(argc, argv),
                                     yulira::platform::SoleArgument(argc, argv)));
}
