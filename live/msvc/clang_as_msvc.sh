#!/usr/bin/env bash
# The live targets' compiler launcher: CMake hands it the MinGW g++ command of a translation unit, and it compiles
# that unit with clang in MSVC's mode instead (MinGW g++ cannot read the SDK's headers), for the same MinGW target,
# libstdc++ and Windows headers, so that the objects link with the rest of the MinGW build.
#   clang_as_msvc.sh CLANGXX GXX ARGS...
# With CLANG_AS_MSVC_PRINT=1 it prints the command instead, one argument a line (for clang-tidy's commands).
# What cl 14.39 predefines, the delayed template parsing of /Zc:twoPhase- (two of the SDK's templates are
# ill-formed under two-phase lookup), and what MSVC's own runtime headers give every unit (include/).
set -euo pipefail
clangxx=$1
gxx=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

# libstdc++'s and MinGW-w64's folders as g++ searches them; not GCC's intrinsics folders (clang has its own).
toolchain=()
while IFS= read -r dir; do
  dir=${dir# }
  if [[ ! "$dir" =~ /gcc/[^/]+/[^/]+/include(-fixed)?/?$ ]]; then
    toolchain+=(-isystem "$dir")
  fi
done < <("$gxx" -v -E -x c++ /dev/null 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list./p' |
         sed '1d;$d')

# GCC's -std=c++20 is gnu++20 here: clang 14 over libstdc++ 12 rejects its __int128 traits in strict mode.
args=()
for a in "$@"; do
  case "$a" in
    -std=c++*) args+=("-std=gnu++${a#-std=c++}") ;;
    -fno-keep-inline-dllexport) ;;  # CMake's for GCC; clang keeps no inline dllexport members anyway
    *) args+=("$a") ;;
  esac
done

gnuc=$("$gxx" -dumpversion | sed 's/[^0-9].*//')
run=(exec)
[ "${CLANG_AS_MSVC_PRINT:-}" != 1 ] || run=(printf '%s\n')
"${run[@]}" "$clangxx" --target=x86_64-w64-mingw32 -fms-extensions -fms-compatibility -fms-compatibility-version=19.39 \
  "-fgnuc-version=$gnuc" -fdelayed-template-parsing -D_MSC_VER=1939 -D_MSC_FULL_VER=193933519 -D_MSC_EXTENSIONS=1 \
  -D_MSVC_LANG=202002L -D_M_X64=100 -D_M_AMD64=100 -D_CPPUNWIND=1 -D_CPPRTTI=1 -nostdinc++ \
  -include "$here/include/msvc_runtime.h" -I"$here/include" "${args[@]}" "${toolchain[@]}"
