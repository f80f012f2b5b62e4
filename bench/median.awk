# Medians of the measuring scripts' tables (bench/game/measure.sh, bench/frames/measure.sh):
# lists of numbers kept as text, separated by blanks.

# v[1..n] the list's numbers, smallest first; returns n.
function sorted(list, v,    n, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n
}
# The middle number, or the mean of the two middle ones; "-" for an empty list.
function median(list,    n, v) {
    n = sorted(list, v)
    if (n == 0) return "-"
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
