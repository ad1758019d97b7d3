# Each target's include roots are its own. The contract's root comes with the contract target
# (contract/CMakeLists.txt) to every target that links it; the module's root, src/, is the module's
# alone (src/CMakeLists.txt). The platform layer, the sandbox and the tools name their own headers
# from the repository root ("platform/...", "sandbox/..."), for themselves: the root is never a
# usage requirement, so that the module, which links the platform libraries, is handed no path to
# their headers.
function(tavrel_repository_includes)
    foreach(target IN LISTS ARGN)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    endforeach()
endfunction()
