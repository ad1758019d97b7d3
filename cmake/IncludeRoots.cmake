# The module's one include root is src/: its own code and the declarations it shares with the host
# (src/host) and the toolkit (src/toolkit). The platform layer, the sandbox and the test programs
# name their own headers from the repository root ("platform/...", "sandbox/...") and the shared
# declarations from src/. Those roots are each target's own and never a usage requirement: the
# module links the platform libraries, and nothing it links may hand it a path to their headers.
function(tavrel_repository_includes)
    foreach(target IN LISTS ARGN)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    endforeach()
endfunction()
