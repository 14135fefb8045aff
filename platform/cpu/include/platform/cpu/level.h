// SPDX-License-Identifier: MIT
// The processor's vector levels, the one place they are read. The level in
// use is the widest the processor runs unless QUORVEL_CPU asks for less;
// the software device and GDI both take their kernels from it.
#pragma once

namespace platform::cpu {

// Lowest first. Avx512: AVX-512 F, BW and VL (masked stores on 256-bit
// vectors). A new level goes here, in the detection of level.cpp and in
// qv_level_sources.
enum class Level { Baseline, Avx2, Avx512 };
inline constexpr Level kLevels[] = {Level::Baseline, Level::Avx2, Level::Avx512};

// "baseline", "avx2", "avx512": the names QUORVEL_CPU takes.
const char* level_name(Level level);
// Whether this processor runs the level (x86 levels only on x86).
bool processor_runs(Level level);
// The rule level() applies: a cap that names a level lowers `best` to it,
// never raises it; no cap, or one naming no level, leaves `best`.
Level capped_level(const char* cap, Level best);
// What a cap comes to here: "not on this processor" when it names a level
// this processor lacks, as an x86 level does on arm64; null otherwise.
const char* cap_refusal(const char* cap);
// The level in use: the highest the processor runs, capped by QUORVEL_CPU.
// Read once; a refused cap is said once on stderr.
Level level();

}  // namespace platform::cpu
