"""The templates of the blocks that the synthetic catalogue's Go and script
sources are made of. A slot «K» stands for what catalogue_sources.py fills
in: «S» a string literal of its own, «J» a literal joined to the one before
it across a "+", «W» a raw Go literal over lines, «T» a struct tag, «B» a
backquoted literal with interpolations, «H» one over lines, «R» a rune,
«N» a number, «I» and «U» names, «C» a comment's text; «: type» and
«private » are kept in TypeScript only. Literals are never written out in a
template, so the slots alone say how many strings a block holds.
"""

GO_TEMPLATES = [
    """// «U» «C»
func «U»@@(ctx context.Context, «I» string) error {
\tif «I» == «S» {
\t\treturn errors.New(«S»)
\t}
\tfor i := 0; i < «N»; i++ {
\t\tif err := «I»(ctx, «I», i); err != nil {
\t\t\treturn fmt.Errorf(«S», «I», err)
\t\t}
\t}
\tlog.Printf(«S», «I»)
\treturn nil
}

""",
    """const (
\t«I»Name@@ = «S»
\t«I»Usage@@ = «S» +
\t\t«J» +
\t\t«J»
\t«I»Limit@@ = «N»
\t«I»Mark@@  = «R»
)

""",
    """var «I»Messages@@ = map[string]string{
\t«S»: «S»,
\t«S»: «S»,
\t«S»: «S», // «C»
\t«S»: «S» +
\t\t«J»,
}

""",
    """// «U»@@ «C»
type «U»@@ struct {
\t«U»    string    «T»
\t«U»    int       «T»
\t«U»    []string  «T»
\t«U»    time.Time «T»
\tmu     sync.Mutex
}

func (x *«U»@@) String() string {
\treturn fmt.Sprintf(«S», x.«U», x.«U»)
}

""",
    """func «I»@@(c rune) int {
\tswitch c {
\tcase «R», «R»:
\t\treturn «N»
\tcase «R»:
\t\treturn «N» << 2
\tdefault:
\t\tif c >= «R» && c <= «R» {
\t\t\treturn int(c - «R»)
\t\t}
\t}
\treturn -1
}

""",
    """// «I»Help@@ is printed for -help.
const «I»Help@@ = «W»

""",
    """/*
«C»
«C» '«I»' and "«I»".
«C»
*/

""",
    """var «I»Names@@ = []string{
\t«S», «S», «S»,
\t«S», «S»,
}

""",
    """func «I»@@(«I» string, n int) string {
\tmsg := «S» + «I» + «S» +
\t\t«J»
\tif n > «N» {
\t\tmsg += «S» + strconv.Itoa(n)
\t}
\t// «C»
\treturn msg + «S»
}

""",
    """func (s *server) «I»@@(w io.Writer, in *«U») {
\tname := strings.TrimPrefix(in.Path, «S»)
\tif strings.HasSuffix(name, «S») || name == «S» {
\t\tfmt.Fprintf(w, «S», name)
\t\treturn
\t}
\tw.Write([]byte(«S» + name + «S»))
\ts.log(«S», «N», «N») /* «C» */
}

""",
    """func «I»@@() (int, float64) {
\tn, f := «N», «N»
\tn += «N» * len(«S»)
\treturn n, f * «N»
}

""",
]

SCRIPT_TEMPLATES = [
    """/** «C» */
export function «I»@@(«I»«: string», count«: number»)«: string» {
  if (count === 0) {
    return «S»;
  }
  const label = «B»;
  return «S» + «I» + «S» +
    «J»;
}

""",
    """export const «I»Labels@@ = {
  «S»: «S»,
  «I»: «S»,
  «S»: «B»,
  «I»: [«S», «S»], // «C»
};

""",
    """export class «U»@@ {
  «private »«I» = new Map();

  constructor(name«: string») {
    this.name = name;
  }

  «I»(«I»«: string»)«: void» {
    if (!«I») {
      throw new Error(«S» + this.name);
    }
    console.log(«B»);
  }
}

""",
    """export function render«U»@@(title, items) {
  return «H»;
}

""",
    """const «I»Steps@@ = [
  «S»,
  «S»,
  «S»,
];

""",
    """// Don't «C»
function «I»@@(input) {
  const parts = input.split(/[,;]\\s*/);
  const ratio = parts.length / «N»;
  /* «C» */
  return parts.filter((p) => /^[a-f0-9]+$/.test(p)).map((p) => «S» + p);
}

""",
    """const «I»Hint@@ = «S» /* «C» */ +
  // «C»
  «J»;
if («I» !== «S») {
  «I» = «S»;
}

""",
    """export async function «I»@@(«I») {
  const res = await fetch(«B», { method: «S» });
  if (!res.ok) throw new Error(«S» + res.status + «S»);
  return res.json();
}

""",
]

TS_ONLY_TEMPLATES = [
    """export type «U»@@ = «S» | «S» | «S»;

export interface «U»Options@@ {
  «I»: string;
  «I»?: number;
  mode: «S» | «S»;
}

""",
]
