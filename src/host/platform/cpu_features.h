// What the processor the plugin runs on offers beyond baseline x86-64.
#pragma once

// True when the processor has AVX2 with the BMI1 instructions that come with it
// on every such processor, and the operating system saves the wide registers
// across thread switches. False off x86-64.
bool CpuHasAvx2();
