#pragma once

#include <cstdint>

// Rows of straight (not premultiplied) ARGB words drawn onto a 32-bit surface in white or in a
// grey of alpha ca, several pixels at a time (StraightOverKernels.h): whole registers of the row,
// returning the pixels done; the rest of the row is the caller's.
namespace Kavo::StraightOverRows
{

// The AVX2 form where the program has it and the processor runs it, the SSE2 form otherwise.
int Row(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey);
int RowSse2(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey);
// Null where there is no AVX2 form or the processor lacks it.
using RowForm = int (*)(const uint32_t*, uint32_t*, int, bool, uint32_t, uint32_t);
RowForm Avx2Form();

} // namespace Kavo::StraightOverRows
