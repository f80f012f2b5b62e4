// The AVX2 form of StraightOverRows; this file alone is compiled for AVX2, and its function is
// called only where the processor has it.
#if defined(__x86_64__) && defined(KAVO_HAVE_AVX2_ROWS)

#include "display/StraightOverKernels.h"
#include "graphics/Avx2Register.h"

namespace Kavo::StraightOverRows
{

int RowAvx2(const uint32_t* words, uint32_t* dest, int width, bool white, uint32_t ca, uint32_t grey)
{
    return RowWith<Avx2Register>(words, dest, width, white, ca, grey);
}

} // namespace Kavo::StraightOverRows

#endif
