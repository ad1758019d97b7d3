# Warning flags for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wformat=2 -Wundef)
if(TAVREL_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
