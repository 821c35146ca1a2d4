// Lets a test make the next CFile::Read on this thread fail after the given
// number of successful reads (-1 = never).
#pragma once

void FailFileReadsAfterForTesting(int nSuccessfulReads);

// Lets a test make the safe file replacement use a named temporary file, as
// it does where the file system has no unnamed ones (true: the usual way).
void UseUnnamedTempFilesForTesting(bool bUse);

// Lets a test run pfn in a safe save after its temporary file has a name of
// its own and before it takes the target's (nullptr: nothing).
void CallBeforeSaveRenameForTesting(void (*pfn)());
