/*
 * Chooses the register width for drawing a row. Row asks Avx2Form once, on its first call, and
 * uses the AVX2 form if one is built in and the processor has AVX2; otherwise it uses RowSse2.
 */
#include "display/StraightOverRows.h"

#include "display/StraightOverKernels.h"
#include "graphics/Sse2Register.h"

namespace Kavo::StraightOverRows
{

#if defined(__x86_64__) && defined(KAVO_HAVE_AVX2_ROWS)
int RowAvx2(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey);
#endif

int RowSse2(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey)
{
    return RowWith<Sse2Register>(words, dest, width, white, ca, grey);
}

RowForm Avx2Form()
{
#if defined(__x86_64__) && defined(KAVO_HAVE_AVX2_ROWS)
    if (__builtin_cpu_supports("avx2")) return RowAvx2;
#endif
    return nullptr;
}

int Row(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey)
{
    // This is a function-local static, so it is initialised once, safely across threads, and the
    // processor is queried only on the first call.
    static const RowForm form = []
    {
        const RowForm avx2 = Avx2Form();
        return avx2 ? avx2 : RowSse2;
    }();
    return form(words, dest, width, white, ca, grey);
}

} // namespace Kavo::StraightOverRows
