// The stream the result file is written through, with a test seam for a full disk.
#pragma once
#include <cstdio>

extern long limite_scrittura;  // test seam: bytes the result file may take before writes fail with ENOSPC; -1 no limit

// A binary write stream on the open descriptor fd (closed with the stream).
FILE* apri_uscita(int fd);
