# Warning flags for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2 -Wundef)
if(TAVREL_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# Stricter warnings for the project's own sources (not its tests): each target of the module, the
# platform, the sandbox and the tools links this one target privately.
add_library(tavrel_warnings INTERFACE)
target_compile_options(tavrel_warnings INTERFACE -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor
                                                 -Woverloaded-virtual -Wnull-dereference
                                                 $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)
