// Lets a test make the next CFile::Read on this thread fail after the given
// number of successful reads (-1 = never).
#pragma once

void FailFileReadsAfterForTesting(int nSuccessfulReads);
