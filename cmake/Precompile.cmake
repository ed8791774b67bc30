# Precompiled headers where they pay off: the standard library in every library with several
# sources, Qt in the window layer, GoogleTest in the tests. -DQYR_PCH=OFF builds without them (to
# check that every file includes what it uses).
#
#   qyr_precompile(<target> [QT] [GTEST])
option(QYR_PCH "Precompile the standard library, Qt and GoogleTest headers" ON)

set(QYR_PCH_STD <algorithm> <cstdint> <cstring> <functional> <map> <memory> <mutex> <string> <unordered_map>
    <utility> <vector>)

function(qyr_precompile target)
    if(NOT QYR_PCH)
        return()
    endif()
    cmake_parse_arguments(P "QT;GTEST" "" "" ${ARGN})
    set(headers ${QYR_PCH_STD})
    if(P_QT)
        list(APPEND headers <QApplication> <QImage> <QPainter> <QString> <QWidget>)
    endif()
    if(P_GTEST)
        list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Unity batches: each target's sources are compiled a few at a time as one unit, so the headers they
# share are parsed, and their inline functions generated, once a batch rather than once a source.
# -DQYR_UNITY=OFF compiles each source on its own (to check that every file builds alone). A target
# whose sources share file-local names opts out with qyr_no_unity(<target>).
option(QYR_UNITY "Compile in unity batches" ON)
set(QYR_UNITY_BATCH 8 CACHE STRING "Sources in one unity batch")
if(QYR_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QYR_UNITY_BATCH})
    # g++ takes the sources a batch includes for headers, and warns of every class of a source that
    # uses a type of that source's anonymous namespace: in a batch that warning says nothing.
    add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()
function(qyr_no_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()
