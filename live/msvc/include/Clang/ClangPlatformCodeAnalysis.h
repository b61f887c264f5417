// The SDK ships no code-analysis header for clang, and clang here runs no code analysis.
#pragma once
